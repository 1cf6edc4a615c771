// The game's controls on Qt widgets: each control owns one widget of its
// kind and turns the widget's events into the game's handlers.
#include "platform/qt/qt_controls.h"

#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QScrollBar>
#include <algorithm>

#include "platform/qt/qt_paint.h"
#include "platform/qt/qt_widgets.h"
#include "platform/raster/raster.h"

namespace tomiro::qtp {

using platform::ControlKind;

// Forwards a widget's events to its control while the control exists.
class ControlHook final : public QObject {
 public:
  // A child of the widget, so Qt deletes it with the widget; hookUp sets the control pointer right
  // after making it.
  explicit ControlHook(QWidget* widget) : QObject(widget) {}
  QtControl* control = nullptr;

  // handleEvent returns false in every case, so the filter only watches, and the widget still gets
  // each event; once the control is gone, events pass untouched.
  bool eventFilter(QObject* watched, QEvent* event) override {
    return control != nullptr && control->handleEvent(watched, event);
  }
};

namespace {

// The dynamic property under which a control's widget carries its hook, read back by controlOf.
constexpr const char* kHookProperty = "tomiroHook";

using paint::kDarkShadow;
using paint::kFace;
using paint::kShadow;

// Left, and any value not listed, falls through to Qt::AlignLeft.
Qt::Alignment horizontal(platform::Align align) {
  switch (align) {
    case platform::Align::Center: return Qt::AlignHCenter;
    case platform::Align::Right: return Qt::AlignRight;
    case platform::Align::Left: break;
  }
  return Qt::AlignLeft;
}

// Any other button gives nullopt, and pressed and released ignore it.
std::optional<platform::MouseButton> toButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return platform::MouseButton::Left;
    case Qt::RightButton: return platform::MouseButton::Right;
    case Qt::MiddleButton: return platform::MouseButton::Middle;
    default: return std::nullopt;
  }
}

// Each game button gets its own bit of pressedButtons_, shifted by its enumerator's value.
int buttonBit(platform::MouseButton button) { return 1 << static_cast<int>(button); }

// These kinds report Click through QAbstractButton::clicked, so released does not add one of its
// own for them.
bool isPushKind(ControlKind kind) {
  return kind == ControlKind::Button || kind == ControlKind::ToggleButton ||
         kind == ControlKind::PictureToggle;
}

// Yields nullptr when the widget is null or of another class; callers use this to pick the branch
// for the widget's kind.
template <typename W>
W* as(QWidget* widget) {
  return dynamic_cast<W*>(widget);
}

// The second argument is true only for ToggleButton.
QWidget* makeButton(QWidget* parent, ControlKind kind, platform::Align align, const Host& host) {
  auto* b = new FaceButton(parent, kind == ControlKind::ToggleButton, host);
  b->align = horizontal(align);
  return b;
}

// Plain text that wraps and sits at the top; a border adds a one-pixel sunken panel.
QWidget* makeLabel(QWidget* parent, platform::Align align, bool border) {
  auto* l = new TextLabel(parent);
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  l->setAlignment(horizontal(align) | Qt::AlignTop);
  if (border) {
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setLineWidth(1);
  }
  return l;
}

// The validator carries the game's input filter (see setInputFilter); the hints ask an input panel
// for plain Latin text without prediction.
QWidget* makeTextBox(QWidget* parent, platform::Align align, Host& host) {
  auto* e = new NameEdit(parent);
  e->setAlignment(horizontal(align) | Qt::AlignVCenter);
  e->setValidator(new FilterValidator(e, host));
  e->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhNoPredictiveText);
  return e;
}

// Read-only and without undo, wrapping at the widget's width, with a vertical bar always shown and
// a horizontal one never.
QWidget* makeTextArea(QWidget* parent) {
  auto* t = new QPlainTextEdit(parent);
  t->setReadOnly(true);
  t->setUndoRedoEnabled(false);
  t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  t->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  return t;
}

}  // namespace

QtControl::QtControl(Host& host, std::string name, ControlKind kind, QWidget* parent,
                     platform::Rect rect, const platform::ControlStyle& style,
                     const QFont& windowFont)
    : host_(host),
      name_(std::move(name)),
      kind_(kind),
      windowFont_(windowFont),
      font_(style.font),
      background_(style.background),
      foreground_(style.foreground),
      align_(style.align),
      border_(style.border) {
  // For a surface view makeWidget also makes surface_, sized from rect, so it needs the rectangle
  // before the geometry is set.
  QWidget* w = makeWidget(parent, rect);
  widget_ = w;
  w->setObjectName(qs(name_));
  hookUp(w);
  w->setGeometry(rect.x, rect.y, rect.w, rect.h);
  applyFont();
  applyColors();
  w->setVisible(true);
  keepInputMethodOff();
}

QWidget* QtControl::makeWidget(QWidget* parent, platform::Rect rect) {
  switch (kind_) {
    case ControlKind::Button:
    case ControlKind::ToggleButton: return makeButton(parent, kind_, align_, host_);
    case ControlKind::PictureToggle: return new PictureButton(parent, host_);
    case ControlKind::Label: return makeLabel(parent, align_, border_);
    case ControlKind::TextBox: return makeTextBox(parent, align_, host_);
    case ControlKind::TextArea: return makeTextArea(parent);
    case ControlKind::Frame: return new CaptionFrame(parent);
    case ControlKind::Line: return new LineWidget(parent);
    case ControlKind::PictureBox: return new PictureLabel(parent);
    case ControlKind::SurfaceView: break;
  }
  // SurfaceView breaks out of the switch to here. The surface is at least 1×1, so a 0×20 rect
  // gives a 1×20 surface rather than an empty one.
  surface_ = std::make_unique<raster::RasterSurface>(
      platform::Size{std::max(1, rect.w), std::max(1, rect.h)});
  if (background_) {
    surface_->setBackgroundColor(*background_);
    surface_->clear();
  }
  auto* widget = new SurfaceWidget(parent, surface_.get());
  // The widget is held by QPointer, so a change reported after the widget is gone asks for no
  // repaint.
  surface_->onChanged = [view = QPointer<QWidget>(widget)] {
    if (view) view->update();
  };
  return widget;
}

void QtControl::hookUp(QWidget* w) {
  // Each control gets its own mouse events, as on the game's home system:
  // nothing a control ignores falls through to the control beneath.
  w->setAttribute(Qt::WA_NoMousePropagation);
  // The hook belongs to the widget, not to this control; the destructor only clears its pointer.
  hook_ = new ControlHook(w);
  hook_->control = this;
  w->installEventFilter(hook_);
  // Stored as a QObject*, so that controlOf can go from any widget back to its control.
  w->setProperty(kHookProperty, QVariant::fromValue<QObject*>(hook_));
  // A QPlainTextEdit gets its mouse events on its viewport, not on itself, so the hook watches the
  // viewport too; released maps those positions back to the widget.
  if (auto* area = as<QPlainTextEdit>(w)) {
    area->viewport()->installEventFilter(hook_);
    area->viewport()->setAttribute(Qt::WA_NoMousePropagation);
  }
  // Qt's own edit menu would come up untranslated on a right click.
  if (kind_ == ControlKind::TextBox || kind_ == ControlKind::TextArea)
    w->setContextMenuPolicy(Qt::NoContextMenu);

  // The hook outlives this control for as long as the widget does.
  ControlHook* hook = hook_;
  // Each signal looks up the control through the hook at the moment it fires, so a click that
  // arrives after the control is destroyed is dropped.
  auto relay = [hook](platform::Event::Kind kind) {
    return [hook, kind] {
      if (hook->control == nullptr) return;
      QtControl& c = *hook->control;
      deliver(c.host_, c, {.kind = kind});
    };
  };
  // The hook is the connection's context, so the connection goes when the widget, and the hook
  // with it, is deleted.
  if (auto* button = as<QAbstractButton>(w))
    QObject::connect(button, &QAbstractButton::clicked, hook, relay(platform::Event::Kind::Click));
  if (auto* edit = as<QLineEdit>(w))
    QObject::connect(edit, &QLineEdit::textChanged, hook, relay(platform::Event::Kind::TextChanged));
}

// The widget can outlive this object, so everything it could still reach is cut: the hook's
// control, the surface widget's surface and the surface's repaint callback.
QtControl::~QtControl() {
  if (hook_ != nullptr && widget_) hook_->control = nullptr;
  if (auto* view = as<SurfaceWidget>(widget_)) view->surface = nullptr;
  if (surface_) surface_->onChanged = nullptr;
}

void QtControl::keepInputMethodOff() {
  // QLineEdit switches the attribute back on in several setters: always last.
  if (kind_ == ControlKind::TextBox && widget_)
    widget_->setAttribute(Qt::WA_InputMethodEnabled, false);
}

// resolveFont combines the control's own font with the window's; windowFontChanged reapplies it
// when the window's font changes.
void QtControl::applyFont() {
  if (!widget_) return;
  widget_->setFont(resolveFont(font_, windowFont_));
}

void QtControl::windowFontChanged(const QFont& windowFont) {
  windowFont_ = windowFont;
  applyFont();
}

// Face and picture buttons paint from their own fields. A line gets its color from setForeground
// and setLine, and a surface view shows its surface, so neither uses the palette.
void QtControl::applyColors() {
  if (!widget_) return;
  QWidget* w = widget_;
  if (auto* b = as<FaceButton>(w)) {
    b->face = background_ ? toQColor(*background_) : kFace;
    b->textColor = foreground_ ? toQColor(*foreground_) : kDarkShadow;
    b->update();
    return;
  }
  if (auto* b = as<PictureButton>(w)) {
    b->face = background_ ? toQColor(*background_) : kFace;
    b->update();
    return;
  }
  if (kind_ == ControlKind::SurfaceView || kind_ == ControlKind::Line) return;
  QPalette pal = w->palette();
  // Text boxes and areas color their Base and Text roles, white and black when no color was set.
  if (kind_ == ControlKind::TextBox || kind_ == ControlKind::TextArea) {
    pal.setColor(QPalette::Base, background_ ? toQColor(*background_) : QColor(Qt::white));
    pal.setColor(QPalette::Text, foreground_ ? toQColor(*foreground_) : QColor(Qt::black));
    w->setPalette(pal);
    return;
  }
  if (background_) pal.setColor(QPalette::Window, toQColor(*background_));
  const QColor text = foreground_ ? toQColor(*foreground_) : QColor(Qt::black);
  // Disabled text always takes the shadow color, whatever foreground was set.
  pal.setColor(QPalette::Active, QPalette::WindowText, text);
  pal.setColor(QPalette::Inactive, QPalette::WindowText, text);
  pal.setColor(QPalette::Disabled, QPalette::WindowText, kShadow);
  w->setPalette(pal);
  // Labels, panels and pictures are transparent unless they have a background.
  w->setAutoFillBackground(background_.has_value());
}

void QtControl::setGeometry(platform::Rect rect) {
  if (!widget_) return;
  // Negative sizes are clamped to zero, so a control can shrink to nothing but not turn inside
  // out.
  widget_->setGeometry(rect.x, rect.y, std::max(0, rect.w), std::max(0, rect.h));
}

platform::Rect QtControl::geometry() const {
  if (!widget_) return {};
  const QRect r = widget_->geometry();
  return {r.x(), r.y(), r.width(), r.height()};
}

void QtControl::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (widget_) widget_->setEnabled(enabled);
  // Held buttons are forgotten on disabling and hiding, so a release that comes later sends
  // neither MouseUp nor Click.
  if (!enabled) pressedButtons_ = 0;
  keepInputMethodOff();
}

void QtControl::setVisible(bool visible) {
  if (widget_) widget_->setVisible(visible);
  if (!visible) pressedButtons_ = 0;
}

// isHidden rather than isVisible: a control counts as visible when it was not hidden itself, even
// while a parent or its window is hidden.
bool QtControl::visible() const { return widget_ && !widget_->isHidden(); }

void QtControl::setText(const std::string& text) {
  if (!widget_) return;
  const QString t = qs(text);
  QWidget* w = widget_;
  if (auto* b = as<QAbstractButton>(w)) {
    b->setText(t);
  } else if (auto* l = as<QLabel>(w); l && kind_ == ControlKind::Label) {
    l->setText(t);
  } else if (auto* e = as<QLineEdit>(w)) {
    // Goes through programEdit, so the game hears of the change by a queued TextChanged and not
    // inside this call.
    programEdit(*e, [&] { e->setText(t); });
  } else if (auto* a = as<QPlainTextEdit>(w)) {
    a->setPlainText(t);
  } else if (auto* g = as<QGroupBox>(w)) {
    g->setTitle(t);
  } else {
    // Widgets with no text of their own keep it as a property, so text() returns whatever was set.
    w->setProperty("tomiroText", t);
  }
  keepInputMethodOff();
}

std::string QtControl::text() const {
  if (!widget_) return {};
  QWidget* w = widget_;
  if (auto* b = as<QAbstractButton>(w)) return utf8(b->text());
  if (auto* l = as<QLabel>(w); l && kind_ == ControlKind::Label) return utf8(l->text());
  if (auto* e = as<QLineEdit>(w)) return utf8(e->text());
  if (auto* a = as<QPlainTextEdit>(w)) return utf8(a->toPlainText());
  if (auto* g = as<QGroupBox>(w)) return utf8(g->title());
  return utf8(w->property("tomiroText").toString());
}

void QtControl::setToolTip(const std::string& text) {
  if (widget_) widget_->setToolTip(qs(text));
}

std::string QtControl::toolTip() const { return widget_ ? utf8(widget_->toolTip()) : std::string(); }

void QtControl::setFont(const platform::Font& font) {
  font_ = font;
  applyFont();
}

void QtControl::setBackground(platform::Rgb color) {
  background_ = color;
  // A surface view only takes the new background color for its surface; nothing is cleared here.
  if (surface_) {
    surface_->setBackgroundColor(color);
    return;
  }
  applyColors();
}

void QtControl::setForeground(platform::Rgb color) {
  foreground_ = color;
  // For a line the foreground is its drawing color; every other kind is recolored through
  // applyColors.
  if (auto* line = as<LineWidget>(widget_)) {
    line->color = toQColor(color);
    line->update();
    return;
  }
  applyColors();
}

void QtControl::setFocus() {
  if (widget_) widget_->setFocus(Qt::OtherFocusReason);
}

bool QtControl::hasFocus() const { return widget_ && widget_->hasFocus(); }

void QtControl::setChecked(bool checked) {
  // Does nothing for a widget that is not a checkable button.
  if (auto* b = as<QAbstractButton>(widget_); b && b->isCheckable()) b->setChecked(checked);
}

bool QtControl::checked() const {
  auto* b = as<QAbstractButton>(widget_);
  return b != nullptr && b->isCheckable() && b->isChecked();
}

void QtControl::setPicture(platform::PictureRef picture) {
  picture_ = std::move(picture);
  // No picture gives a null image, which empties a picture box and clears a picture button's
  // image.
  const QImage image = picture_ ? raster::imageOf(*picture_) : QImage();
  if (auto* b = as<PictureButton>(widget_)) {
    b->picture = image;
    b->update();
  } else if (auto* l = as<QLabel>(widget_); l && kind_ == ControlKind::PictureBox) {
    if (image.isNull()) l->clear();
    else l->setPixmap(QPixmap::fromImage(image));
  }
}

void QtControl::setMaxLength(int length) {
  if (auto* e = as<QLineEdit>(widget_))
    programEdit(*e, [&] { e->setMaxLength(length > 0 ? length : 32767); });
  keepInputMethodOff();
}

namespace {

// makeTextBox creates the validator as a direct child of the edit; the result is nullptr when
// there is none or it is of another class.
FilterValidator* validatorOf(QLineEdit& edit) {
  return dynamic_cast<FilterValidator*>(
      edit.findChild<QValidator*>(QString(), Qt::FindDirectChildrenOnly));
}

}  // namespace

void QtControl::setTapName(std::string name) { tapName_ = std::move(name); }

platform::InputFilter QtControl::inputFilter() const {
  auto* e = as<QLineEdit>(widget_);
  auto* validator = e ? validatorOf(*e) : nullptr;
  return validator ? validator->filter : nullptr;
}

void QtControl::setInputFilter(platform::InputFilter filter) {
  auto* e = as<QLineEdit>(widget_);
  if (e == nullptr) return;
  if (auto* validator = validatorOf(*e)) validator->filter = std::move(filter);
}

// The program's own change of a text box calls nothing of the game's inside
// the call: the input filter is the player's (FilterValidator), and the
// change is reported at the next pump, as the simulation does.
void QtControl::programEdit(QLineEdit& edit, const std::function<void()>& change) {
  // Kept for comparison: a change that leaves the text as it was reports nothing at all.
  const QString before = edit.text();
  {
    // Blocking the edit's signals keeps textChanged from reaching the relay that hookUp connected,
    // while the program's own change runs.
    const QSignalBlocker quiet(&edit);
    change();
  }
  if (edit.text() == before) return;
  // The platform door hears of the change at once, under the control's journal name; the game
  // hears of it only from the queued call below.
  host_.platformDoor().raised(tapName_, {.kind = platform::Event::Kind::TextChanged});
  QMetaObject::invokeMethod(
      hook_,
      [hook = hook_] {
        // The queued call runs at the next pump, and only if the control still exists by then.
        if (hook->control == nullptr) return;
        QtControl& c = *hook->control;
        deliver(c.host_, c, {.kind = platform::Event::Kind::TextChanged});
      },
      Qt::QueuedConnection);
}

void QtControl::setCursorPosition(int position) {
  if (auto* e = as<QLineEdit>(widget_))
    e->setCursorPosition(toUtf16Index(e->text(), std::max(0, position)));
}

int QtControl::cursorPosition() const {
  if (auto* e = as<QLineEdit>(widget_)) return toCodePointIndex(e->text(), e->cursorPosition());
  return 0;
}

void QtControl::setScrollPosition(int line) {
  // The scroll bar's value is taken as the line number; a negative line becomes 0.
  if (auto* a = as<QPlainTextEdit>(widget_)) a->verticalScrollBar()->setValue(std::max(0, line));
}

int QtControl::scrollPosition() const {
  if (auto* a = as<QPlainTextEdit>(widget_)) return a->verticalScrollBar()->value();
  return 0;
}

void QtControl::setLine(platform::Point from, platform::Point to, platform::Rgb color) {
  auto* line = as<LineWidget>(widget_);
  if (line == nullptr) return;
  // The box spans both ends inclusively, with the ends made relative to its corner: from (10,5) to
  // (4,8) gives a box at (4,5) of 7×4, drawn from (6,0) to (0,3).
  const int left = std::min(from.x, to.x), top = std::min(from.y, to.y);
  line->setGeometry(left, top, std::abs(to.x - from.x) + 1, std::abs(to.y - from.y) + 1);
  line->from = QPoint(from.x - left, from.y - top);
  line->to = QPoint(to.x - left, to.y - top);
  line->color = toQColor(color);
  line->update();
}

platform::Surface* QtControl::surface() { return surface_.get(); }

platform::Rgb QtControl::visiblePixel(int x, int y) const {
  // A point outside the control, or a missing widget, gives 0.
  if (!widget_ || x < 0 || y < 0 || x >= widget_->width() || y >= widget_->height()) return 0;
  // Over a bare surface the player sees the surface itself (its drawings
  // reach the screen at the next pump); elsewhere, what the widgets paint.
  if (surface_ && widget_->childAt(x, y) == nullptr) return surface_->pixel(x, y);
  // Rendered from the window down, so that a transparent control shows what
  // lies beneath it.
  QWidget* top = widget_->window();
  // Grabbing a one-pixel rectangle of the whole window paints every widget that covers that point,
  // as the player sees it.
  const QPoint at = widget_->mapTo(top, QPoint(x, y));
  const QImage image = top->grab(QRect(at, QSize(1, 1))).toImage();
  if (image.isNull()) return 0;
  return fromQRgb(image.pixel(0, 0));
}

bool QtControl::handleEvent(QObject* watched, QEvent* event) {
  if (!widget_) return false;
  switch (event->type()) {
    // Returning false lets the widget handle the press as usual after the game has heard of it.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      // A quick second press counts as a press: the player is clicking, not
      // asking for anything special.
      pressed(*static_cast<QMouseEvent*>(event));
      return false;
    case QEvent::MouseButtonRelease:
      released(watched, *static_cast<QMouseEvent*>(event));
      return false;
    case QEvent::FocusIn:
      keepInputMethodOff();
      return false;
    default:
      return false;
  }
}

void QtControl::pressed(const QMouseEvent& mouse) {
  const auto button = toButton(mouse.button());
  // A press on a disabled widget is not recorded, so its release sends nothing either.
  if (!button || !widget_->isEnabled()) return;
  pressedButtons_ |= buttonBit(*button);
  deliver(host_, *this, {.kind = platform::Event::Kind::MouseDown, .button = *button});
}

void QtControl::released(QObject* watched, const QMouseEvent& mouse) {
  const auto button = toButton(mouse.button());
  // Only a button this control saw pressed is reported on release, so a press that began on
  // another control ends here unreported.
  if (!button || (pressedButtons_ & buttonBit(*button)) == 0) return;
  pressedButtons_ &= ~buttonBit(*button);
  QPoint at = mouse.position().toPoint();
  // Events from a text area's viewport come in the viewport's coordinates and are mapped to the
  // widget's before the inside test.
  if (watched != widget_ && watched->isWidgetType())
    at = static_cast<QWidget*>(watched)->mapTo(widget_, at);
  const bool inside = widget_->rect().contains(at);
  // The game's MouseUp handler may destroy this control; the QPointer then turns null and no Click
  // follows.
  const QPointer<QtControl> alive(this);
  deliver(host_, *this, {.kind = platform::Event::Kind::MouseUp, .button = *button});
  if (!alive) return;
  // Buttons report their clicks themselves (keyboard included).
  if (!isPushKind(kind_) && *button == platform::MouseButton::Left && inside)
    deliver(host_, *this, {.kind = platform::Event::Kind::Click});
}

QtControl* controlOf(QWidget* widget) {
  if (widget == nullptr) return nullptr;
  // Set only on a control's widget, to its hook, which the widget owns.
  auto* hook = static_cast<ControlHook*>(widget->property(kHookProperty).value<QObject*>());
  return hook != nullptr ? hook->control : nullptr;
}

}  // namespace tomiro::qtp
