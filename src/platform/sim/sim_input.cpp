// Scripted input: the script's entries as the program would get them from
// the mouse and the keyboard, or dropped with the reason why.
#include "platform/sim/sim_platform.h"

#include "platform/sim/sim_windows.h"

namespace tomiro::sim {

using K = platform::Event::Kind;

namespace {

// Names used only in drop messages; "?" covers a value outside the three listed buttons.
const char* buttonName(MouseButton b) {
  switch (b) {
    case MouseButton::Left:
      return "left";
    case MouseButton::Right:
      return "right";
    case MouseButton::Middle:
      return "middle";
  }
  return "?";
}

// Key numbers as the Qt side reports them for typed characters.
int keyCodeOf(char32_t ch) {
  // Lower-case letters report their upper-case key, so 'q' becomes 'Q'. Any character not handled
  // here yields 0: keyDown then sends no key event for it and only inserts its text, as happens
  // with 'é'.
  if (ch >= U'a' && ch <= U'z') return static_cast<int>(ch - U'a' + U'A');
  if ((ch >= U'A' && ch <= U'Z') || (ch >= U'0' && ch <= U'9') || ch == U' ')
    return static_cast<int>(ch);
  switch (ch) {
    case U'\r':
    case U'\n':
      return platform::kKeyEnter;
    case U'\b':
      return platform::kKeyBackspace;
    case U'\t':
      return platform::kKeyTab;
    default:
      return 0;
  }
}

// What a key types without the shift, as the Qt side's key event carries it.
std::u32string textOf(int code) {
  // The reverse of keyCodeOf for letters: 'A' types "a". Digits and the space key type themselves,
  // and every other code, such as Enter, types nothing.
  if (code >= 'A' && code <= 'Z') return std::u32string(1, static_cast<char32_t>(code - 'A' + 'a'));
  if ((code >= '0' && code <= '9') || code == platform::kKeySpace)
    return std::u32string(1, static_cast<char32_t>(code));
  return {};
}

// Shut, the windows hear nothing of the player's but Esc and a close request.
bool shutOut(const ScriptItem& item) {
  // Close, Deactivate, Terminate and Action entries fall to the default and still get through
  // while input is shut; key entries get through only for Esc.
  switch (item.type) {
    case ScriptItem::Key:
    case ScriptItem::KeyDown:
    case ScriptItem::KeyUp:
      return item.key != platform::kKeyEscape;
    case ScriptItem::Down:
    case ScriptItem::Up:
    case ScriptItem::KeyRepeat:
    case ScriptItem::Type:
    case ScriptItem::Paste:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The entry is moved out of script, leaving an empty slot behind, and pendingScript drops even
// when the entry is then dropped. A Key entry sends its release only if the press did not start
// the program's ending, and an Action runs under guarded, so an ending program unwinds only as far
// as here.
void SimPlatform::Impl::serveScript(std::uint64_t index) {
  ScriptItem item = std::move(script[index]);
  --pendingScript;
  lastScriptServed = now;
  if (door.shut() && shutOut(item)) return drop("input shut out: " + item.target);
  switch (item.type) {
    case ScriptItem::Down:
      mouseDown(item);
      break;
    case ScriptItem::Up:
      mouseUp(item);
      break;
    case ScriptItem::Key:
      keyDown(item.key, "key", textOf(item.key));
      if (!closing) keyUp(item.key, "key");
      break;
    case ScriptItem::KeyDown:
      keyDown(item.key, "key down", textOf(item.key));
      break;
    case ScriptItem::KeyUp:
      keyUp(item.key, "key");
      break;
    case ScriptItem::KeyRepeat:
      keyRepeat(item.key);
      break;
    case ScriptItem::Type:
      typeText(item.text);
      break;
    case ScriptItem::Paste:
      pasteText(item.text);
      break;
    case ScriptItem::Close:
      closeRequest(item.target);
      break;
    case ScriptItem::Deactivate:
      deactivate();
      break;
    case ScriptItem::Terminate:
      terminate(item.key);
      break;
    case ScriptItem::Action:
      if (item.action) guarded(item.action);
      break;
  }
}

// Another program's window takes the keyboard; the player comes back at once
// (the main window stays the active one here).
void SimPlatform::Impl::deactivate() {
  // A deactivation is dropped unless the main window exists and holds the keyboard; only the main
  // window gets the event.
  if (!mainWindow || active != mainWindow) return drop("deactivation: the main window is not active");
  deliver(*mainWindow, {.kind = K::Deactivate});
}

// The name splits at its first dot: "main.panel.ok" looks up window "main" and then asks it for
// "panel.ok". A name with no dot, or with an unknown window, yields nullptr.
ControlImpl* SimPlatform::Impl::resolve(const std::string& qualified) const {
  const auto dot = qualified.find('.');
  if (dot == std::string::npos) return nullptr;
  auto w = windowsByName.find(qualified.substr(0, dot));
  if (w == windowsByName.end()) return nullptr;
  return w->second->findImpl(qualified.substr(dot + 1));
}

void SimPlatform::Impl::mouseDown(const ScriptItem& item) {
  ControlImpl* c = resolve(item.target);
  const std::string what = std::string(buttonName(item.button)) + " down on " + item.target;
  // Focus marks go away on every press, including one that ends up dropped.
  focusMarks = false;
  if (!c) return drop(what + ": no such control");
  if (const char* why = c->whyUnreachable()) return drop(what + ": " + why);
  // The release of this button goes to the grabbed control whatever the release's target is.
  grabs[static_cast<int>(item.button)] = c->id();
  if (c->takesClickFocus()) c->windowImpl().focus = c;
  deliver(*c, {.kind = K::MouseDown, .button = item.button});
}

void SimPlatform::Impl::mouseUp(const ScriptItem& item) {
  const std::string what = std::string(buttonName(item.button)) + " up on " + item.target;
  auto& grab = grabs[static_cast<int>(item.button)];
  // The grab is cleared before any check, so a second release without a new press is dropped with
  // "no press reached a control before".
  const std::uint64_t id = grab;
  grab = 0;
  ControlImpl* c = control(id);
  if (!c) return drop(what + ": no press reached a control before");
  if (const char* why = c->whyUnreachable()) return drop(what + ": the pressed control is " + why);
  // Only a left release over the pressed control counts as a click. For example, a press on
  // main.ok and a release on main.cancel sends MouseUp to ok and no Click.
  const bool click = item.button == MouseButton::Left && resolve(item.target) == c;
  deliver(*c, {.kind = K::MouseUp, .button = item.button});
  if (!click || closing) return;
  // The control is looked up again because the MouseUp handler may have destroyed it or made it
  // unreachable.
  c = control(id);
  if (c && c->reachable()) clickControl(c);
}

// As a button's own click: a picture toggle flips first (the prompt, a push
// button that shows a pressed state, only when the program says so).
void SimPlatform::Impl::clickControl(ControlImpl* c) {
  // The toggle flips before the Click event, so the Click handler already reads the new checked
  // state.
  if (c->kind() == ControlKind::PictureToggle) c->setChecked(!c->checked());
  deliver(*c, {.kind = K::Click});
}

// Only grabs whose control still exists and lies inside c, or is c, are zeroed; ids of destroyed
// controls stay as they are, and mouseUp drops them.
void SimPlatform::Impl::releaseGrabs(const ControlImpl* c) {
  for (auto& g : grabs) {
    const ControlImpl* held = control(g);
    if (held && held->isDescendantOf(c)) g = 0;
  }
}

// Each of the three failures records its own reason as a drop and returns nullptr.
ControlImpl* SimPlatform::Impl::focusedTextBox(const char* what) {
  WindowImpl* w = active;
  if (!w) {
    drop(std::string(what) + ": no active window");
    return nullptr;
  }
  ControlImpl* f = w->focus;
  if (!f || f->kind() != ControlKind::TextBox) {
    drop(std::string(what) + ": no text box has the focus in " + w->name());
    return nullptr;
  }
  if (const char* why = f->whyUnreachable()) {
    drop(std::string(what) + ": " + f->qualifiedName() + " is " + why);
    return nullptr;
  }
  return f;
}

bool SimPlatform::Impl::hearsKeys(const WindowImpl* w) const {
  return w != nullptr && w == active && w->visible() && w->enabled() && blockedBy(w) == nullptr;
}

// The window first, then the control that had the focus, then the text box
// edits: as the Qt side hands a key on.
void SimPlatform::Impl::keyDown(int code, const std::string& what, const std::u32string& text) {
  WindowImpl* w = active;
  const std::string desc = what + " " + std::to_string(code);
  if (!w) return drop(desc + ": no active window");
  if (!hearsKeys(w)) return drop(desc + ": " + w->name() + " takes no input");
  // A press of a key the window holds is its auto-repeat (X11's detectable
  // auto-repeat sends no release in between).
  if (auto held = heldKeys.find(code); code != 0 && held != heldKeys.end() && held->second == w->id())
    return keyRepeat(code);
  // Set only after the press has passed the drop checks and is not an auto-repeat.
  focusMarks = true;
  ControlImpl* f = w->focus;
  // The focused control's id is taken before any handler runs; 0 stands for no reachable focus,
  // and control(0) finds nothing because ids start at 1.
  const std::uint64_t fid = f && f->reachable() ? f->id() : 0;
  // A code of 0, meaning a character with no key number, skips the key events and heldKeys and
  // goes straight to the text box edit below.
  if (code != 0) {
    heldKeys[code] = w->id();
    const std::uint64_t wid = w->id();
    deliver(*w, {.kind = K::KeyDown, .key = code});
    if (closing) return;
    // The window's handler may have destroyed the window or the control, or moved the focus or
    // input, so both are looked up again and the control is skipped unless it is still reachable.
    w = window(wid);
    f = control(fid);
    if (!w || !hearsKeys(w) || !f || !f->reachable()) return;
    deliver(*f, {.kind = K::KeyDown, .key = code});
    if (closing) return;
  }
  // The edit for the key comes before the inserted text; if the window stopped hearing keys after
  // its own handler, the earlier return skips both.
  f = control(fid);
  if (f && f->reachable() && f->kind() == ControlKind::TextBox) {
    f->editKey(code);
    if (!text.empty()) f->insert(text);
  }
}

// Like the mouse grab: only to the window that had the press, and only
// while it still hears the keyboard.
void SimPlatform::Impl::keyUp(int code, const std::string& what) {
  // Characters without a key number were never held, so their release is silently ignored.
  if (code == 0) return;
  const std::string desc = what + " " + std::to_string(code) + " up";
  auto it = heldKeys.find(code);
  if (it == heldKeys.end()) return drop(desc + ": no press before");
  WindowImpl* w = window(it->second);
  // The press is forgotten before the hearing check, so even a dropped release frees the key for a
  // fresh press.
  heldKeys.erase(it);
  if (!hearsKeys(w)) return drop(desc + ": the window of its press does not hear it");
  deliver(*w, {.kind = K::KeyUp, .key = code});
}

void SimPlatform::Impl::keyRepeat(int code) {
  const std::string desc = "auto-repeat " + std::to_string(code);
  auto it = heldKeys.find(code);
  if (it == heldKeys.end()) return drop(desc + ": the key is not held");
  WindowImpl* w = window(it->second);
  if (!hearsKeys(w)) return drop(desc + ": the window of its press does not hear it");
  focusMarks = true;
  const std::uint64_t wid = w->id();
  deliver(*w, {.kind = K::KeyRepeat, .key = code});
  if (closing) return;
  // A line edit repeats its editing as well.
  w = window(wid);
  // Unlike keyDown, the repeat edits whichever text box has the focus now, which may differ from
  // the one focused at the press.
  ControlImpl* f = w && hearsKeys(w) ? w->focus : nullptr;
  if (f && f->reachable() && f->kind() == ControlKind::TextBox) {
    f->editKey(code);
    const std::u32string text = textOf(code);
    if (!text.empty()) f->insert(text);
  }
}

// Each code point is pressed and released in turn, and typing stops as soon as the program starts
// ending. For example, "a\n" sends 'A' with text "a", then Enter with no text, which editKey
// handles on its own.
void SimPlatform::Impl::typeText(const std::string& text) {
  for (char32_t ch : toU32(text)) {
    if (closing) return;
    const std::string piece = toUtf8(std::u32string(1, ch));
    if (!active) {
      drop("typed " + piece + ": no active window");
      continue;
    }
    const int code = keyCodeOf(ch);
    const bool keyOnly = code == platform::kKeyEnter || code == platform::kKeyBackspace ||
                         code == platform::kKeyTab;
    keyDown(code, "typed key", keyOnly ? std::u32string() : std::u32string(1, ch));
    if (!closing) keyUp(code, "typed key");
  }
}

void SimPlatform::Impl::pasteText(const std::string& text) {
  // The whole text goes into the focused text box in one insert, with no key events; the message
  // text is copied into the drop before the temporary string dies.
  if (ControlImpl* f = focusedTextBox(("pasted " + text).c_str())) f->insert(toU32(text));
}

void SimPlatform::Impl::closeRequest(const std::string& name) {
  auto it = windowsByName.find(name);
  const std::string what = "close request for " + name;
  if (it == windowsByName.end()) return drop(what + ": no such window");
  WindowImpl* w = it->second;
  if (!w->visible()) return drop(what + ": it is hidden");
  if (const char* why = blockedBy(w)) return drop(what + ": " + why);
  // deliver returns true when the window has a close handler, and that handler then decides
  // everything.
  if (deliver(*w, {.kind = K::CloseRequest})) return;
  // Without a handler only the main window closes, and that ends the program.
  if (w->kind() == WindowKind::Main) return endProgram(0);
  drop(what + ": the window has no close handler");
}

void SimPlatform::mouseDown(std::int64_t t, const std::string& control, MouseButton button) {
  ScriptItem item;
  item.type = ScriptItem::Down;
  item.target = control;
  item.button = button;
  impl_->addScript(t, std::move(item));
}

void SimPlatform::mouseUp(std::int64_t t, const std::string& control, MouseButton button) {
  ScriptItem item;
  item.type = ScriptItem::Up;
  item.target = control;
  item.button = button;
  impl_->addScript(t, std::move(item));
}

void SimPlatform::click(std::int64_t t, const std::string& control, MouseButton button) {
  // Both entries share the same time, and the queue orders entries at the same time by sequence
  // number, so the press is always served before the release.
  mouseDown(t, control, button);
  mouseUp(t, control, button);
}

namespace {

// A scripted key event of this kind.
ScriptItem keyItem(decltype(ScriptItem::type) type, int keyCode) {
  ScriptItem item;
  item.type = type;
  item.key = keyCode;
  return item;
}

}  // namespace

// The press and its release are queued as one Key entry and served together.
void SimPlatform::key(std::int64_t t, int keyCode) {
  impl_->addScript(t, keyItem(ScriptItem::Key, keyCode));
}

void SimPlatform::keyDown(std::int64_t t, int keyCode) {
  impl_->addScript(t, keyItem(ScriptItem::KeyDown, keyCode));
}

void SimPlatform::keyUp(std::int64_t t, int keyCode) {
  impl_->addScript(t, keyItem(ScriptItem::KeyUp, keyCode));
}

void SimPlatform::keyRepeat(std::int64_t t, int keyCode) {
  impl_->addScript(t, keyItem(ScriptItem::KeyRepeat, keyCode));
}

bool SimPlatform::focusMarksShown() const { return impl_->focusMarks; }

void SimPlatform::type(std::int64_t t, const std::string& utf8) {
  ScriptItem item;
  item.type = ScriptItem::Type;
  item.text = utf8;
  impl_->addScript(t, std::move(item));
}

void SimPlatform::paste(std::int64_t t, const std::string& utf8) {
  ScriptItem item;
  item.type = ScriptItem::Paste;
  item.text = utf8;
  impl_->addScript(t, std::move(item));
}

void SimPlatform::closeWindow(std::int64_t t, const std::string& window) {
  ScriptItem item;
  item.type = ScriptItem::Close;
  item.target = window;
  impl_->addScript(t, std::move(item));
}

void SimPlatform::deactivate(std::int64_t t) {
  ScriptItem item;
  item.type = ScriptItem::Deactivate;
  impl_->addScript(t, std::move(item));
}

void SimPlatform::terminate(std::int64_t t, int signal) {
  ScriptItem item;
  item.type = ScriptItem::Terminate;
  // The signal travels in the key field; Impl::terminate ignores 0 and any request once the
  // program is already ending.
  item.key = signal;
  impl_->addScript(t, std::move(item));
}

// Stays 0 unless a terminate entry actually ended the program.
int SimPlatform::endingSignal() const { return impl_->endingSignal; }

// The action runs under guarded when its entry is served, like any other scripted input, and an
// empty function is skipped.
void SimPlatform::at(std::int64_t t, std::function<void()> action) {
  ScriptItem item;
  item.type = ScriptItem::Action;
  item.action = std::move(action);
  impl_->addScript(t, std::move(item));
}

}  // namespace tomiro::sim
