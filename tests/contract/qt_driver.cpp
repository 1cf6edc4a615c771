// The contract's driver on the Qt platform: the real event loop and clock,
// and the screen read back from the window system: Qt's offscreen display,
// or a real X server when run with QT_QPA_PLATFORM=xcb. Input is posted to
// the windows, so it waits for the next pump as real input does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <thread>

#include "contract/driver.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_windows.h"

namespace tomiro::contract {
namespace {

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
    platform_ = qtp::QtPlatform::create(argc, argv);
    clock_.start();
  }
  void destroy() { platform_.reset(); }

  platform::Platform& platform() override { return *platform_; }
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
