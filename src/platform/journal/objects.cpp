// The wrapped windows, controls and timers.
#include "platform/journal/objects.h"

namespace tomiro::journal {

using platform::ControlKind;

namespace {

// Click records of these two kinds carry the checked state, and replay puts that state back before
// the game's handler runs.
bool isToggle(ControlKind kind) {
  return kind == ControlKind::ToggleButton || kind == ControlKind::PictureToggle;
}

}  // namespace

// Left is 0, Right is 1 and Middle is 2. A value outside the enum falls through to 0.
std::int64_t buttonCode(platform::MouseButton button) {
  switch (button) {
    case platform::MouseButton::Left: return 0;
    case platform::MouseButton::Right: return 1;
    case platform::MouseButton::Middle: return 2;
  }
  return 0;
}

// A code outside 0..2 gives nullopt, and JControl::replay then calls no handler at all.
std::optional<platform::MouseButton> buttonOf(std::int64_t code) {
  switch (code) {
    case 0: return platform::MouseButton::Left;
    case 1: return platform::MouseButton::Right;
    case 2: return platform::MouseButton::Middle;
    default: return std::nullopt;
  }
}

// ---------------------------------------------------------------- controls

JControl::JControl(Hub& hub, platform::Control& inner, std::string qualified)
    : hub_(hub), inner_(&inner), qualified_(std::move(qualified)), kind_(inner.kind()) {
  // Each callback copies the game's handler before going to the hub, because the handler may
  // replace itself or destroy this control while it runs. The hub gets the record, the qualified
  // name and a closure; whether the game's handler runs is left to the hub's deliver.
  inner_->onMouseDown = [this](platform::MouseButton b) {
    auto fn = onMouseDown;
    received(Kind::MouseDown, buttonCode(b), {}, [&] {
      if (fn) fn(b);
    });
  };
  inner_->onMouseUp = [this](platform::MouseButton b) {
    auto fn = onMouseUp;
    received(Kind::MouseUp, buttonCode(b), {}, [&] {
      if (fn) fn(b);
    });
  };
  inner_->onClick = [this] {
    // A picture toggle has flipped under the game's feet before the click.
    const bool checked = isToggle(kind_) && inner_->checked();
    auto fn = onClick;
    received(Kind::Click, checked ? 1 : 0, {}, [&] {
      if (fn) fn();
    });
  };
  inner_->onKeyDown = [this](int key) {
    auto fn = onKeyDown;
    received(Kind::KeyDown, key, {}, [&] {
      if (fn) fn(key);
    });
  };
  inner_->onTextChanged = [this] {
    // What the player typed, which the game reads later.
    auto fn = onTextChanged;
    // The record keeps the caret in `a` and the box's whole text, so replay can rebuild both
    // before the handler reads them.
    received(Kind::TextChanged, inner_->cursorPosition(), inner_->text(), [&] {
      if (fn) fn();
    });
  };
}

JControl::~JControl() { detach(); }

// Does nothing when called twice. Once it has run, the inner control no longer calls into this
// object, which JWindow's destructor relies on. The inner filter is cleared only if one was set.
void JControl::detach() {
  if (!inner_) return;
  inner_->onMouseDown = nullptr;
  inner_->onMouseUp = nullptr;
  inner_->onClick = nullptr;
  inner_->onKeyDown = nullptr;
  inner_->onTextChanged = nullptr;
  if (filter_) inner_->setInputFilter(nullptr);
  inner_ = nullptr;
}

// Frame, time and object are left for the hub to fill in.
void JControl::received(Kind kind, std::int64_t a, std::string text,
                        const std::function<void()>& deliver) {
  Record r;
  r.kind = kind;
  r.a = a;
  r.text = std::move(text);
  hub_.received(r, qualified_, deliver);
}

// Handlers are copied before each call, as on the recording side. Kinds that belong to windows or
// timers are ignored here.
void JControl::replay(const Record& r) {
  switch (r.kind) {
    case Kind::MouseDown:
    case Kind::MouseUp: {
      const auto button = buttonOf(r.a);
      auto fn = r.kind == Kind::MouseDown ? onMouseDown : onMouseUp;
      // An unknown button code or a missing handler skips the event silently.
      if (button && fn) fn(*button);
      break;
    }
    case Kind::Click: {
      // The toggle's state is set first, so a handler that reads checked() sees what the player
      // saw.
      if (isToggle(kind_)) inner_->setChecked(r.a != 0);
      auto fn = onClick;
      if (fn) fn();
      break;
    }
    case Kind::KeyDown: {
      auto fn = onKeyDown;
      if (fn) fn(static_cast<int>(r.a));
      break;
    }
    case Kind::TextChanged: {
      // The inner box answers the game's reads: it gets the player's text
      // (its own callbacks and filter are silent while replaying).
      inner_->setText(r.text);
      // The caret is set after the text, so the position the handler reads is the recorded one and
      // not one left by setText.
      inner_->setCursorPosition(static_cast<int>(r.a));
      auto fn = onTextChanged;
      if (fn) fn();
      break;
    }
    case Kind::Filter: {
      auto fn = filter_;
      std::string text = r.text;
      int caret = static_cast<int>(r.a);
      // The filter's result is dropped. The box's text comes from TextChanged records; this call
      // only repeats the filter's effect on the game.
      if (fn) (void)fn(text, caret);
      break;
    }
    default:
      break;
  }
}

void JControl::setGeometry(platform::Rect rect) {
  inner_->setGeometry(rect);
}
void JControl::setEnabled(bool enabled) {
  inner_->setEnabled(enabled);
}
void JControl::setVisible(bool visible) {
  inner_->setVisible(visible);
}
void JControl::setText(const std::string& utf8) {
  // editing reports a text box whose text really changed. textSet is told on every call, whatever
  // the kind.
  editing([&] { inner_->setText(utf8); });
  hub_.textSet(*this, utf8);
}
void JControl::setToolTip(const std::string& utf8) {
  inner_->setToolTip(utf8);
}
void JControl::setFont(const platform::Font& font) {
  inner_->setFont(font);
}
void JControl::setBackground(platform::Rgb color) {
  inner_->setBackground(color);
}
void JControl::setForeground(platform::Rgb color) {
  inner_->setForeground(color);
}
void JControl::setFocus() {
  inner_->setFocus();
}
void JControl::setChecked(bool checked) {
  inner_->setChecked(checked);
}
void JControl::setPicture(platform::PictureRef picture) {
  inner_->setPicture(std::move(picture));
}
void JControl::setMaxLength(int length) {
  // A shorter limit may cut a text box's text, so this too goes through editing.
  editing([&] { inner_->setMaxLength(length); });
}
void JControl::setCursorPosition(int position) {
  inner_->setCursorPosition(position);
}
void JControl::setScrollPosition(int line) {
  inner_->setScrollPosition(line);
}
void JControl::setLine(platform::Point from, platform::Point to, platform::Rgb color) {
  inner_->setLine(from, to, color);
}

// A null filter installs an empty wrapper, which clears the inner control's filter.
void JControl::setInputFilter(platform::InputFilter filter) {
  filter_ = std::move(filter);
  platform::InputFilter wrapped;
  if (filter_) {
    // The filter is the game's code, called by the platform: each call is
    // something the game receives. Replayed, only the journal calls it.
    wrapped = [this](const std::string& text, int& caret) -> std::string {
      // While replaying, the platform's own calls pass the text through unchanged. The game's
      // filter runs only from Filter records.
      if (hub_.replaying()) return text;
      auto fn = filter_;
      std::string kept;
      Record r;
      r.kind = Kind::Filter;
      r.a = caret;
      r.text = text;
      // `caret` is passed by reference, so the game's filter can move it. `kept` holds what the
      // filter returned once the hub has delivered.
      hub_.received(r, qualified_, [&] { kept = fn(text, caret); });
      return kept;
    };
  }
  inner_->setInputFilter(std::move(wrapped));
}

// ---------------------------------------------------------------- windows

JWindow::JWindow(Hub& hub, std::unique_ptr<platform::Window> inner, platform::WindowKind kind)
    : hub_(hub), inner_(std::move(inner)), kind_(kind) {
  // keyReceived takes the handler by value, so the copy made here survives a handler that replaces
  // itself.
  inner_->onKeyDown = [this](int key) { keyReceived(Kind::KeyDown, onKeyDown, key); };
  inner_->onKeyRepeat = [this](int key) { keyReceived(Kind::KeyRepeat, onKeyRepeat, key); };
  inner_->onKeyUp = [this](int key) { keyReceived(Kind::KeyUp, onKeyUp, key); };
  inner_->onCloseRequest = [this] {
    auto fn = onCloseRequest;
    Record r;
    r.kind = Kind::CloseRequest;
    // Window records go by the window's own name, while controls use "window.control".
    hub_.received(r, inner_->name(), [&] {
      if (fn) fn();
      else defaultCloseRequest();
    });
  };
  inner_->onActivate = [this] {
    auto fn = onActivate;
    Record r;
    r.kind = Kind::Activate;
    hub_.received(r, inner_->name(), [&] {
      if (fn) fn();
    });
  };
  inner_->onDeactivate = [this] {
    auto fn = onDeactivate;
    Record r;
    r.kind = Kind::Deactivate;
    hub_.received(r, inner_->name(), [&] {
      if (fn) fn();
    });
  };
  // The viewer of a replay watches; the dialogs' boxes and toggles must keep
  // what the journal put there.
  if (hub_.watching() && kind_ != platform::WindowKind::Main) inner_->setEnabled(false);
  // The hub learns of the window only after all its callbacks are set.
  hub_.windowMade(*this);
}

JWindow::~JWindow() {
  // The hub is told first. The controls are then detached so no inner callback reaches a destroyed
  // JControl, and the window's callbacks are cleared before the inner window goes.
  hub_.windowGone(*this);
  for (auto& c : controls_) c->detach();
  inner_->onKeyDown = nullptr;
  inner_->onKeyRepeat = nullptr;
  inner_->onKeyUp = nullptr;
  inner_->onCloseRequest = nullptr;
  inner_->onActivate = nullptr;
  inner_->onDeactivate = nullptr;
  inner_.reset();
}

void JWindow::keyReceived(Kind kind, std::function<void(int)> handler, int key) {
  Record r;
  r.kind = kind;
  r.a = key;
  hub_.received(r, inner_->name(), [&] {
    if (handler) handler(key);
  });
}

// Only the main window ends the program, with status 0. Other windows ignore the request.
void JWindow::defaultCloseRequest() {
  if (kind_ == platform::WindowKind::Main) hub_.quitProgram(0);
}

// Gives null for a name never added. A name added twice maps to the later control.
JControl* JWindow::control(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

JControl* JWindow::focusedControl() const {
  // The first control in add order that reports focus wins.
  for (const auto& c : controls_)
    if (c->hasFocus()) return c.get();
  return nullptr;
}

void JWindow::replay(const Record& r) {
  switch (r.kind) {
    case Kind::KeyDown:
    case Kind::KeyRepeat:
    case Kind::KeyUp: {
      // The handler is picked for the record's kind and copied before it is called.
      auto fn = r.kind == Kind::KeyDown ? onKeyDown : r.kind == Kind::KeyRepeat ? onKeyRepeat : onKeyUp;
      if (fn) fn(static_cast<int>(r.a));
      break;
    }
    case Kind::CloseRequest: {
      auto fn = onCloseRequest;
      if (fn) fn();
      else defaultCloseRequest();
      break;
    }
    case Kind::Activate: {
      auto fn = onActivate;
      if (fn) fn();
      break;
    }
    case Kind::Deactivate: {
      auto fn = onDeactivate;
      if (fn) fn();
      break;
    }
    default:
      break;
  }
}

platform::Control& JWindow::add(platform::ControlKind kind, const std::string& name,
                                platform::Rect rect, const platform::ControlStyle& style,
                                platform::Control* parent) {
  // A parent must be one of this layer's JControls, since the cast assumes it. Its inner control
  // becomes the inner parent.
  platform::Control* innerParent =
      parent ? &static_cast<JControl*>(parent)->innerControl() : nullptr;
  platform::Control* made = nullptr;
  made = &inner_->add(kind, name, rect, style, innerParent);
  // For example, window "main" and control "ok" give the qualified name "main.ok". controls_ owns
  // every control, even when a name is repeated.
  controls_.push_back(std::make_unique<JControl>(hub_, *made, inner_->name() + "." + name));
  JControl* c = controls_.back().get();
  byName_[name] = c;
  return *c;
}

void JWindow::setGeometry(platform::Rect rect) {
  inner_->setGeometry(rect);
}
void JWindow::centerOn(const platform::Window* other) {
  const platform::Window* innerOther =
      other ? &static_cast<const JWindow*>(other)->innerWindow() : nullptr;
  inner_->centerOn(innerOther);
}
void JWindow::setBackground(platform::Rgb color) {
  inner_->setBackground(color);
}
void JWindow::setFont(const platform::Font& font) {
  inner_->setFont(font);
}
void JWindow::show() {
  inner_->show();
}
void JWindow::hide() {
  inner_->hide();
}

void JWindow::setEnabled(bool enabled) {
  // The game's wish is always kept. While watching, a dialog's inner window stays disabled, and
  // enabled() answers from enabled_.
  enabled_ = enabled;
  if (hub_.watching() && kind_ != platform::WindowKind::Main) return;
  inner_->setEnabled(enabled);
}

bool JWindow::enabled() const {
  return hub_.watching() ? enabled_ : inner_->enabled();
}

void JWindow::setFramed(std::optional<platform::Rect> area) {
  inner_->setFramed(area);
}

void JWindow::close() {
  // Without a game handler the window is closed without asking the inner window. Otherwise the
  // inner close is left to run.
  if (!onCloseRequest) {
    // As the platforms close a window nobody listens to.
    hide();
    if (kind_ == platform::WindowKind::Main) hub_.quitProgram(0);
    return;
  }
  inner_->close();
}

// ---------------------------------------------------------------- timers

JTimer::JTimer(Hub& hub, std::unique_ptr<platform::Timer> inner, std::string name)
    : hub_(hub), inner_(std::move(inner)), name_(std::move(name)), interval_(inner_->interval()) {
  // Ticks are recorded under the timer's own name.
  inner_->onTick = [this] {
    auto fn = onTick;
    Record r;
    r.kind = Kind::Tick;
    hub_.received(r, name_, [&] {
      if (fn) fn();
    });
  };
  hub_.timerMade(*this);
}

JTimer::~JTimer() {
  hub_.timerGone(*this);
  inner_->onTick = nullptr;
}

void JTimer::replay() {
  // Never inside its own handler, as on both platforms.
  if (inTick_) return;
  // A timer with no handler does nothing. The Reset guard clears inTick_ even if the handler
  // throws.
  auto fn = onTick;
  if (!fn) return;
  inTick_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{inTick_};
  fn();
}

void JTimer::setInterval(int ms) {
  interval_ = ms;
  // While replaying, the inner timer is left alone. Interval and running state are answered from
  // the fields, which the setters always update.
  if (!hub_.replaying()) inner_->setInterval(ms);
}
int JTimer::interval() const { return hub_.replaying() ? interval_ : inner_->interval(); }
void JTimer::start() {
  running_ = true;
  if (!hub_.replaying()) inner_->start();
}
void JTimer::stop() {
  running_ = false;
  if (!hub_.replaying()) inner_->stop();
}
bool JTimer::running() const { return hub_.replaying() ? running_ : inner_->running(); }

}  // namespace tomiro::journal
