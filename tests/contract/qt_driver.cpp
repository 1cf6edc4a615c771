// The contract's driver on the Qt platform: the real event loop and clock,
// and the screen read back from the window system: Qt's offscreen display,
// or a real X server when run with QT_QPA_PLATFORM=xcb. Input is posted to
// the windows, so it waits for the next pump as real input does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <signal.h>

#include <thread>

#include "contract/driver.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_windows.h"

// Qt's own entry for key events from the window system (QtTest uses it).
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text = QString(), bool autorep = false,
                                    ushort count = 1);

namespace tomiro::contract {
namespace {

// A key as the window system hands it to Qt: its code, shift, and the
// character it types.
struct QtKey {
  int key = 0;
  Qt::KeyboardModifiers modifiers;
  QString text;
};

QtKey qtKeyOf(int number) {
  if (number >= 'A' && number <= 'Z') return {number, {}, QString(QChar(number - 'A' + 'a'))};
  if ((number >= '0' && number <= '9') || number == ' ') return {number, {}, QString(QChar(number))};
  switch (number) {
    case platform::kKeyEnter: return {Qt::Key_Return, {}, QStringLiteral("\r")};
    case platform::kKeyEscape: return {Qt::Key_Escape, {}, QString(QChar(27))};
    case platform::kKeyTab: return {Qt::Key_Tab, {}, QStringLiteral("\t")};
    case platform::kKeyBackTab: return {Qt::Key_Backtab, Qt::ShiftModifier, {}};
    case platform::kKeyBackspace: return {Qt::Key_Backspace, {}, QStringLiteral("\b")};
    case platform::kKeyDelete: return {Qt::Key_Delete, {}, {}};
    case platform::kKeyHome: return {Qt::Key_Home, {}, {}};
    case platform::kKeyEnd: return {Qt::Key_End, {}, {}};
    case platform::kKeyLeft: return {Qt::Key_Left, {}, {}};
    case platform::kKeyUp: return {Qt::Key_Up, {}, {}};
    case platform::kKeyRight: return {Qt::Key_Right, {}, {}};
    case platform::kKeyDown: return {Qt::Key_Down, {}, {}};
    case platform::kKeyPageUp: return {Qt::Key_PageUp, {}, {}};
    case platform::kKeyPageDown: return {Qt::Key_PageDown, {}, {}};
    case platform::kKeyF1: return {Qt::Key_F1, {}, {}};
    default: return {};
  }
}

Qt::MouseButton qtButton(platform::MouseButton b) {
  switch (b) {
    case platform::MouseButton::Left: return Qt::LeftButton;
    case platform::MouseButton::Right: return Qt::RightButton;
    case platform::MouseButton::Middle: return Qt::MiddleButton;
  }
  return Qt::NoButton;
}

QWidget* widgetOf(platform::Control& c) { return static_cast<qtp::QtControl&>(c).widget(); }

class QtDriver final : public Driver {
 public:
  void create(int& argc, char** argv) {
    // Whatever this test program was started with (a job in the background
    // ignores SIGINT), its requests to end are heard.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::signal(signal, SIG_DFL);
    platform_ = qtp::QtPlatform::create(argc, argv);
    platform_->endOnSignals();
    clock_.start();
  }
  void destroy() { platform_.reset(); }

  platform::Platform& platform() override { return *platform_; }
  const platform::Inspection& inspection() override { return platform_->inspection(); }
  std::int64_t now() override { return clock_.elapsed(); }

  void runFor(int ms) override {
    const std::int64_t end = now() + ms;
    while (now() < end) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(end - now()));
      // processEvents returns at once when nothing is pending.
      if (now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  void handle(const std::function<void()>& fn) override {
    bool done = false;
    QTimer::singleShot(0, qApp, [&] {
      fn();
      done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }

  void press(platform::Control& control, platform::MouseButton button) override {
    QWidget* w = widgetOf(control);
    const QPoint inWindow = w->mapTo(w->window(), w->rect().center());
    held_ |= qtButton(button);
    send(w->window()->windowHandle(), inWindow, qtButton(button), QEvent::MouseButtonPress);
  }

  void release(platform::Control& control, platform::MouseButton button, bool outside) override {
    QWidget* w = widgetOf(control);
    QWidget* top = w->window();
    // Off the window: beyond its right and bottom edges.
    const QPoint inWindow = outside ? QPoint(top->width() + 40, top->height() + 40)
                                    : w->mapTo(top, w->rect().center());
    held_ &= ~qtButton(button);
    send(top->windowHandle(), inWindow, qtButton(button), QEvent::MouseButtonRelease);
  }

  void requestClose(platform::Window& window) override {
    QWidget* top = static_cast<qtp::QtWindow&>(window).widget();
    QCoreApplication::postEvent(top->windowHandle(), new QCloseEvent);
  }

  // A real signal, through the program's own handler.
  void terminate(int signal) override { ::raise(signal); }

  // Through Qt's window-system input, as the X server's events arrive: to
  // the window that has the keyboard, at the next pass of the event loop.
  void key(KeyAction action, int number) override {
    const QtKey k = qtKeyOf(number);
    QTimer::singleShot(0, qApp, [action, k] {
      QWindow* w = QGuiApplication::focusWindow();
      if (w == nullptr) return;
      auto send = [&](QEvent::Type type, bool repeat) {
        qt_handleKeyEvent(w, type, k.key, k.modifiers, k.text, repeat);
      };
      switch (action) {
        case KeyAction::Press: send(QEvent::KeyPress, false); break;
        // X11 repeats a held key as a release and a press, both marked.
        case KeyAction::Repeat:
          send(QEvent::KeyRelease, true);
          send(QEvent::KeyPress, true);
          break;
        case KeyAction::Release: send(QEvent::KeyRelease, false); break;
      }
    });
  }

  // The game's focus mark: a dotted ring 4 pixels inside a button's edge.
  bool focusMarked(platform::Control& control) override {
    QWidget* w = widgetOf(control);
    QWidget* top = w->window();
    const QPoint at = w->mapTo(top, QPoint(0, 0));
    const QImage shot =
        top->screen()->grabWindow(top->winId(), at.x(), at.y(), w->width(), w->height()).toImage();
    for (int x = 6; x < shot.width() - 6; ++x)
      if ((shot.pixel(x, 4) & 0xffffffu) == 0) return true;
    return false;
  }

  platform::Rgb onScreen(platform::Control& view, int x, int y) override {
    QWidget* w = widgetOf(view);
    QWidget* top = w->window();
    const QPoint at = w->mapTo(top, QPoint(x, y));
    const QPixmap shot = top->screen()->grabWindow(top->winId(), at.x(), at.y(), 1, 1);
    return shot.toImage().pixel(0, 0) & 0xffffffu;
  }

  int runProgram(const std::function<void()>& entry) override { return platform_->run(entry); }

 private:
  // Posted to the window, not to the widget: the window routes it (the mouse
  // grab included) as it does the window system's events.
  void send(QWindow* window, QPoint local, Qt::MouseButton button, QEvent::Type type) {
    const QPointF global = window->mapToGlobal(QPointF(local));
    QCoreApplication::postEvent(window, new QMouseEvent(type, QPointF(local), global, button,
                                                        held_, Qt::NoModifier));
  }

  std::unique_ptr<qtp::QtPlatform> platform_;
  QElapsedTimer clock_;
  Qt::MouseButtons held_;
};

QtDriver theDriver;

}  // namespace

Driver& driver() { return theDriver; }

}  // namespace tomiro::contract

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  tomiro::contract::theDriver.create(argc, argv);
  const int result = RUN_ALL_TESTS();
  tomiro::contract::theDriver.destroy();
  return result;
}
