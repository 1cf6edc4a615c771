// Pieces the Qt platform's windows, controls, timers and audio share: the
// host they report to, the guard around every call into game code, and
// conversions between the game's values and Qt's.
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPoint>
#include <QString>
#include <exception>
#include <string>

#include "platform/delivery.h"
#include "platform/door.h"
#include "platform/platform.h"

class QKeyEvent;
class QWidget;

namespace tomiro::qtp {

class QtWindow;
class QtTimer;

// What windows, controls and timers need from the platform object.
class Host {
 public:
  virtual ~Host() = default;
  virtual bool isClosing() const = 0;
  virtual void requestQuit(int status) = 0;
  // The main window, if one exists.
  virtual QtWindow* mainWindow() const = 0;
  virtual void windowCreated(QtWindow* window) = 0;
  virtual void windowDestroyed(QtWindow* window) = 0;
  // Gives the keyboard to the window the player should be talking to (the
  // open modal window, else the main window): there may be no window
  // manager to do it.
  virtual void activateNext() = 0;
  // Game code failed with something other than Closing inside a Qt frame.
  virtual void gameFailed(const char* what) = 0;
  // Whether the control with the focus wears its focus mark now.
  virtual bool focusMarksShown() const = 0;
  virtual void timerCreated(QtTimer* timer) = 0;
  virtual void timerDestroyed(QtTimer* timer) = 0;
  virtual bool timersHeld() const = 0;
  // Where the main window's contents begin on the screen: other than the
  // origin while it is framed.
  virtual QPoint contentOrigin() const = 0;
  // The main window's frame is about to change (it is made anew meanwhile).
  virtual void windowModeChanged() = 0;
  // Where a journal taps the platform.
  virtual platform::Door& platformDoor() = 0;

  // Above 0 while game code runs outside a wait: Qt may serve events inside
  // a call (a window shown, the splash waiting for its first paint), and
  // what would reach the game then waits for its next wait, as nothing may
  // call back inside a call.
  int deliveriesHeld = 0;
};

// Game code running: deliveries wait (or, serving, a wait of the game's
// that lets them through).
class GameRuns {
 public:
  GameRuns(Host& host, bool serving = false) : host_(host), saved_(host.deliveriesHeld) {
    host_.deliveriesHeld = serving ? 0 : saved_ + 1;
  }
  ~GameRuns() { host_.deliveriesHeld = saved_; }
  GameRuns(const GameRuns&) = delete;
  GameRuns& operator=(const GameRuns&) = delete;

 private:
  Host& host_;
  int saved_;
};

// Runs game code called from a Qt frame. Closing is the expected way out of
// an interrupted handler; nothing may unwind through Qt's own frames. Once
// the program is ending no new handler starts.
template <typename F>
void callGame(Host& host, F&& f) {
  if (host.isClosing()) return;
  const GameRuns runs(host);
  try {
    f();
  } catch (const platform::Closing&) {
  } catch (const std::exception& e) {
    host.gameFailed(e.what());
  } catch (...) {
    host.gameFailed("unknown exception");
  }
}

// The control an event is for, for a tap; nullptr for windows and timers.
inline platform::Control* tappedControl(platform::Control& control) { return &control; }
inline platform::Control* tappedControl(platform::Window&) { return nullptr; }
inline platform::Control* tappedControl(platform::Timer&) { return nullptr; }

// Hands an event to the game through the platform's one delivery path (a
// tap sees it first); false when its object has no handler.
template <typename T>
bool deliver(Host& host, T& target, const platform::Event& event) {
  platform::Door& door = host.platformDoor();
  if (host.deliveriesHeld > 0) {
    if (!platform::handlerFor(target, event) && !door.tap()) return false;
    // Dropped by Qt if the target goes first.
    QMetaObject::invokeMethod(
        &target, [&host, &target, event] { deliver(host, target, event); }, Qt::QueuedConnection);
    return true;
  }
  if (host.isClosing()) return platform::handlerFor(target, event) != nullptr;
  return platform::deliver(
      door, target, event, [&target]() -> const std::string& { return target.tapName(); },
      tappedControl(target), [&host](const std::function<void()>& fn) { callGame(host, fn); });
}

inline QString qs(const std::string& utf8) { return QString::fromStdString(utf8); }
inline std::string utf8(const QString& s) { return s.toStdString(); }

inline QColor toQColor(platform::Rgb c) {
  return QColor(static_cast<int>((c >> 16) & 0xff), static_cast<int>((c >> 8) & 0xff),
                static_cast<int>(c & 0xff));
}
inline platform::Rgb fromQRgb(unsigned int argb) { return argb & 0xffffffu; }

// The classic virtual-key number of a key the game reads (13 Enter, 27 Esc,
// 'Z' 90 …; see platform.h); 0 for any other key.
int virtualKey(const QKeyEvent& event);

// Code points ↔ UTF-16 positions in a QString (the game counts characters).
int toCodePointIndex(const QString& s, int utf16Index);
int toUtf16Index(const QString& s, int codePointIndex);

// A game font on top of a window's default face: an empty family keeps the
// default's family.
QFont resolveFont(const platform::Font& font, const QFont& windowDefault);

}  // namespace tomiro::qtp
