// The keyboard on the Qt platform. Qt's own key handling (Tab's focus chain,
// a button pressed by Space, a dialog's default button on Enter, Esc's
// reject) never runs: every key stops here, but for the editing of a text box.
#include "platform/qt/qt_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLineEdit>

#include <cstdint>
#include <cstdlib>

// The XKB protocol header names a member "explicit".
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_windows.h"

namespace tomiro::qtp {

namespace {

// The keys a text box with the focus edits with, Qt's line edit doing it.
bool editsText(const QWidget* receiver, const QKeyEvent& event, int key) {
  if (qobject_cast<const QLineEdit*>(receiver) == nullptr) return false;
  switch (key) {
    case platform::kKeyBackspace:
    case platform::kKeyDelete:
    case platform::kKeyHome:
    case platform::kKeyEnd:
    case platform::kKeyLeft:
    case platform::kKeyRight:
    case platform::kKeySpace:
      return true;
    case 0:
      return !event.text().isEmpty() && event.text().front().isPrint();
    default:
      return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z');
  }
}

// Whether a window hears the keyboard now: the active window, shown and
// enabled, with no modal window above it.
bool hears(const QtWindow& window) {
  QWidget* top = window.widget();
  if (top == nullptr || !top->isVisible() || !window.enabled() ||
      QApplication::activeWindow() != top)
    return false;
  QWidget* modal = QApplication::activeModalWidget();
  return modal == nullptr || modal == top;
}

}  // namespace

bool KeyRouter::keyEvent(QtWindow& window, QWidget* receiver, QKeyEvent& event) {
  const int key = virtualKey(event);
  const bool edits = editsText(receiver, event, key);
  const QPointer<QWidget> target(receiver);
  const QPointer<QtWindow> alive(&window);
  if (event.type() == QEvent::KeyPress) showMarks(true);
  if (key == 0) return !edits;

  auto it = held_.find(key);
  const bool heldHere = it != held_.end() && it->second == &window;
  // With detectable auto-repeat a held key comes again as a plain press.
  const bool repeat = event.isAutoRepeat() || (event.type() == QEvent::KeyPress && heldHere);
  if (repeat) {
    // X11 repeats a held key as a release and a press, both marked.
    if (event.type() == QEvent::KeyPress && heldHere && hears(window))
      deliver(host_, window, {.kind = platform::Event::Kind::KeyRepeat, .key = key});
  } else if (event.type() == QEvent::KeyPress) {
    if (!pressed(window, receiver, key)) return true;
  } else if (it != held_.end()) {
    held_.erase(it);
    if (heldHere && hears(window))
      deliver(host_, window, {.kind = platform::Event::Kind::KeyUp, .key = key});
  }
  return !edits || !target || !alive || host_.isClosing();
}

// A press: the window first, then the control that had the focus. False when
// the window does not hear it.
bool KeyRouter::pressed(QtWindow& window, QWidget* receiver, int key) {
  if (!hears(window)) return false;
  held_[key] = &window;
  const QPointer<QtWindow> alive(&window);
  const QPointer<QtControl> focused(controlOf(receiver));
  deliver(host_, window, {.kind = platform::Event::Kind::KeyDown, .key = key});
  if (host_.isClosing() || !alive || !focused || !hears(window)) return true;
  QWidget* w = focused->widget();
  if (w != nullptr && w->isVisible() && w->isEnabled())
    deliver(host_, *focused, {.kind = platform::Event::Kind::KeyDown, .key = key});
  return true;
}

void KeyRouter::detectAutoRepeat() {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                 : nullptr;
  if (x11 == nullptr || x11->connection() == nullptr) return;
  xcb_connection_t* c = x11->connection();
  constexpr std::uint32_t kDetectable = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
  const auto cookie = xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, kDetectable,
                                               kDetectable, 0, 0, 0);
  // Refused (no XKB): Qt's own guess from the queued events stays.
  std::free(xcb_xkb_per_client_flags_reply(c, cookie, nullptr));
}

void KeyRouter::showMarks(bool on) {
  if (marks_ == on) return;
  marks_ = on;
  if (QWidget* focus = QApplication::focusWidget()) focus->update();
}

}  // namespace tomiro::qtp
