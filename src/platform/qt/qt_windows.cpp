// Windows of the Qt platform. There may be no window manager (a bare X
// server): every window places and activates itself, and a window that goes
// away hands the keyboard on.
#include "platform/qt/qt_windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_paint.h"

namespace tomiro::qtp {

using platform::WindowKind;

namespace {

QRect screenArea() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry() : QRect(0, 0, 800, 600);
}

int borderWidth(WindowKind kind) {
  switch (kind) {
    case WindowKind::Main: return 0;
    case WindowKind::Dialog: return 3;
    case WindowKind::Splash: return 1;
  }
  return 0;
}

// The top-level widget of a window: its border, its client area, and the
// events the game hears of. Esc and the window system cannot close it; the
// close request goes to the game.
template <typename Base>
class TopLevel final : public Base {
 public:
  TopLevel(QWidget* parent, Qt::WindowFlags flags, int border)
      : Base(parent, flags), border_(border) {}

  QtWindow* window = nullptr;  // cleared when the wrapper dies
  QWidget* client = nullptr;
  // Framed, the client is the screen's contents, with this area of them
  // centred in the window.
  std::optional<QRect> framed;

  void placeClient() {
    if (client == nullptr) return;
    if (framed) {
      const QSize contents = screenArea().size();
      client->setGeometry((this->width() - framed->width()) / 2 - framed->x(),
                          (this->height() - framed->height()) / 2 - framed->y(), contents.width(),
                          contents.height());
      return;
    }
    client->setGeometry(border_, border_, std::max(0, this->width() - 2 * border_),
                        std::max(0, this->height() - 2 * border_));
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    if (window != nullptr) window->closeRequestedBySystem();
  }

  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) {
      event->accept();
      return;
    }
    Base::keyPressEvent(event);
  }

  void resizeEvent(QResizeEvent* event) override {
    Base::resizeEvent(event);
    placeClient();
  }

  void paintEvent(QPaintEvent*) override {
    if (border_ == 0) return;
    QPainter p(this);
    const QRect r = this->rect();
    if (border_ == 1) {
      paint::ring(p, r, paint::kDarkShadow);
    } else {
      paint::dialogFrame(p, r);
    }
  }

  bool event(QEvent* event) override {
    const bool result = Base::event(event);
    if (event->type() == QEvent::WindowActivate && window != nullptr) window->activated();
    return result;
  }

  void showEvent(QShowEvent* event) override {
    Base::showEvent(event);
    // Nobody else may give a new window the keyboard.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (!this->isVisible()) return;
          this->raise();
          this->activateWindow();
        },
        Qt::QueuedConnection);
  }

  void hideEvent(QHideEvent* event) override {
    Base::hideEvent(event);
    if (window != nullptr) window->hidden();
  }

 private:
  int border_;
};

using PlainTop = TopLevel<QWidget>;
using DialogTop = TopLevel<QDialog>;

template <typename F>
void withTop(QWidget* top, F&& f) {
  if (auto* plain = dynamic_cast<PlainTop*>(top)) f(*plain);
  else if (auto* dialog = dynamic_cast<DialogTop*>(top)) f(*dialog);
}

// Where a window of this size may stand: wholly on the screen (its top-left
// corner first, should it be larger), as near the wanted place as that allows.
QPoint onScreen(QPoint wanted, QSize size) {
  const QRect area = screenArea();
  return {std::max(area.left(), std::min(wanted.x(), area.right() + 1 - size.width())),
          std::max(area.top(), std::min(wanted.y(), area.bottom() + 1 - size.height()))};
}

}  // namespace

QtWindow::QtWindow(Host& host, const platform::WindowDesign& design, QtWindow* owner)
    : host_(host), name_(design.name), kind_(design.kind) {
  const int border = borderWidth(kind_);
  QWidget* top = nullptr;
  switch (kind_) {
    case WindowKind::Main:
      // No frameless hint: a full-screen window has no frame on any desktop,
      // and the framed window (setFramed) then needs no new native window,
      // which would lose the keyboard on its way.
      top = new PlainTop(nullptr, Qt::Window, border);
      break;
    case WindowKind::Dialog: {
      // Owned by the main window unless told otherwise: no task bar entry,
      // always above its owner.
      QtWindow* ownerWindow = owner != nullptr ? owner : host_.mainWindow();
      QWidget* parent = ownerWindow != nullptr ? ownerWindow->widget() : nullptr;
      auto* dialog = new DialogTop(parent, Qt::Dialog | Qt::FramelessWindowHint, border);
      dialog->setSizeGripEnabled(false);
      top = dialog;
      break;
    }
    case WindowKind::Splash:
      top = new DialogTop(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint, border);
      break;
  }
  top_ = top;
  top->setObjectName(qs(name_));
  top->setWindowTitle(qs(design.title));
  top->setAttribute(Qt::WA_DeleteOnClose, false);

  auto* client = new QWidget(top);
  client->setObjectName(qs(name_ + ".client"));
  client->setAutoFillBackground(true);
  client_ = client;
  withTop(top, [this, client](auto& t) {
    t.window = this;
    t.client = client;
  });

  defaultFont_ = resolveFont(design.font, QApplication::font());
  top->setFont(defaultFont_);
  setBackground(design.background);

  if (kind_ == WindowKind::Main) {
    top->setGeometry(screenArea());
  } else {
    top->resize(design.clientSize.w + 2 * border, design.clientSize.h + 2 * border);
  }
  client->setGeometry(border, border, std::max(0, top->width() - 2 * border),
                      std::max(0, top->height() - 2 * border));
  host_.windowCreated(this);
}

QtWindow::~QtWindow() {
  host_.windowDestroyed(this);
  if (modalLoop_ != nullptr) modalLoop_->exit();
  // The wrappers let go of their widgets first; the widgets themselves are
  // deleted once Qt is back in its event loop, since this may well run
  // inside one of their own handlers.
  controls_.clear();
  if (top_) {
    withTop(top_, [](auto& t) { t.window = nullptr; });
    const bool wasVisible = top_->isVisible();
    top_->hide();
    top_->deleteLater();
    if (wasVisible) host_.activateNext();
  }
}

platform::Control& QtWindow::add(platform::ControlKind kind, const std::string& name,
                                 platform::Rect rect, const platform::ControlStyle& style,
                                 platform::Control* parent) {
  QWidget* parentWidget = client_;
  if (parent != nullptr) {
    // Only frames and surface views of this very window hold children.
    auto it = std::find_if(controls_.begin(), controls_.end(),
                           [parent](const auto& c) { return c.get() == parent; });
    if (it != controls_.end() && ((*it)->kind() == platform::ControlKind::Frame ||
                                  (*it)->kind() == platform::ControlKind::SurfaceView))
      parentWidget = (*it)->container();
  }
  controls_.push_back(
      std::make_unique<QtControl>(host_, name, kind, parentWidget, rect, style, defaultFont_));
  controls_.back()->setTapName(name_ + "." + name);
  return *controls_.back();
}

platform::Control* QtWindow::find(const std::string& name) {
  for (const auto& c : controls_)
    if (c->name() == name) return c.get();
  return nullptr;
}

// The game's screen points are points of the main window's contents, which
// stand elsewhere on the screen while it is framed.
void QtWindow::setGeometry(platform::Rect rect) {
  if (!top_) return;
  const QSize size(std::max(1, rect.w), std::max(1, rect.h));
  QPoint at(rect.x, rect.y);
  if (kind_ != WindowKind::Main) at = onScreen(at + host_.contentOrigin(), size);
  top_->setGeometry(QRect(at, size));
}

platform::Rect QtWindow::geometry() const {
  if (!top_) return {};
  QRect r = top_->geometry();
  if (kind_ != WindowKind::Main) r.translate(-host_.contentOrigin());
  return {r.x(), r.y(), r.width(), r.height()};
}

QPoint QtWindow::contentOrigin() const {
  if (!framed_ || !client_) return {};
  return client_->mapToGlobal(QPoint(0, 0));
}

void QtWindow::setFramed(std::optional<platform::Rect> area) {
  if (kind_ != WindowKind::Main || !top_) return;
  framed_.reset();
  if (area) framed_ = QRect(area->x, area->y, std::max(1, area->w), std::max(1, area->h));
  withTop(top_, [this](auto& t) { t.framed = framed_; });
  const bool shown = top_->isVisible();
  host_.windowModeChanged();
  const QRect screen = screenArea();
  if (framed_) {
    top_->setWindowState(Qt::WindowNoState);
    top_->setMinimumSize(framed_->size());
    top_->setMaximumSize(screen.size().expandedTo(framed_->size()));
    QRect r(QPoint(), framed_->size());
    r.moveCenter(screen.center());
    top_->setGeometry(r);
  } else {
    top_->setMinimumSize(0, 0);
    top_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    top_->setGeometry(screen);
  }
  withTop(top_, [](auto& t) { t.placeClient(); });
  if (shown) show();
}

void QtWindow::centerOn(const platform::Window* other) {
  if (!top_) return;
  // The screen as the game knows it: the main window's contents.
  QRect area = screenArea();
  if (kind_ != WindowKind::Main) area.moveTopLeft(area.topLeft() + host_.contentOrigin());
  if (auto* o = dynamic_cast<const QtWindow*>(other); o != nullptr && o->widget() != nullptr)
    area = o->widget()->geometry();
  const QSize size = top_->size();
  top_->move(onScreen({area.x() + (area.width() - size.width()) / 2,
                       area.y() + (area.height() - size.height()) / 2},
                      size));
}

void QtWindow::setBackground(platform::Rgb color) {
  if (!client_) return;
  QPalette pal = client_->palette();
  pal.setColor(QPalette::Window, toQColor(color));
  client_->setPalette(pal);
}

void QtWindow::setFont(const platform::Font& font) {
  defaultFont_ = resolveFont(font, QApplication::font());
  if (top_) top_->setFont(defaultFont_);
  for (const auto& c : controls_) c->windowFontChanged(defaultFont_);
}

void QtWindow::show() {
  if (!top_) return;
  if (kind_ == WindowKind::Main && framed_) {
    top_->showNormal();
  } else if (kind_ == WindowKind::Main) {
    // Without a window manager a full-screen request does not resize.
    top_->setGeometry(screenArea());
    top_->showFullScreen();
  } else {
    top_->show();
  }
  top_->raise();
  top_->activateWindow();
  if (kind_ == WindowKind::Main) host_.activateNext();
  if (kind_ == WindowKind::Splash) paintOnceExposed();
}

// The splash is followed by a blocked second. Painted only when the window
// system's expose arrives at the next pump, it could stay blank for all of
// that second on a busy machine. Only window-system events are served while
// waiting: input waits in the queue, and no timer of the game runs yet.
void QtWindow::paintOnceExposed() {
  QWindow* handle = top_->windowHandle();
  QElapsedTimer waited;
  waited.start();
  while (handle != nullptr && !handle->isExposed() && waited.elapsed() < 1000) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!handle->isExposed()) QThread::msleep(1);
  }
  top_->repaint();
}

void QtWindow::hide() {
  if (top_) top_->hide();
}

bool QtWindow::visible() const { return top_ && top_->isVisible(); }

void QtWindow::showModal() {
  // The window may be destroyed inside its own loop: nothing of it is read
  // afterwards, the host included.
  Host& host = host_;
  if (host.isClosing()) throw platform::Closing{};
  if (!top_) return;
  host.platformDoor().modal(*this, [this, &host] { modalLoop(host); });
  if (host.isClosing()) throw platform::Closing{};
}

void QtWindow::modalLoop(Host& host) {
  const QPointer<QtWindow> alive(this);
  const GameRuns serving(host, true);
  if (auto* dialog = dynamic_cast<QDialog*>(top_.data())) {
    if (dialog->isVisible() && !dialog->isModal()) dialog->hide();
    QPointer<QDialog> guard(dialog);
    dialog->exec();
    if (guard && alive) guard->setWindowModality(Qt::NonModal);
  } else {
    QEventLoop loop;
    top_->hide();
    top_->setWindowModality(Qt::ApplicationModal);
    modalLoop_ = &loop;
    show();
    loop.exec(QEventLoop::DialogExec);
    if (alive) {
      modalLoop_ = nullptr;
      if (top_) top_->setWindowModality(Qt::NonModal);
    }
  }
}

// The request reaches the game at the next pump, as the window system's
// does; without a handler the window hides, and the main window's close
// ends the program.
void QtWindow::close() {
  host_.platformDoor().raised(name_, {.kind = platform::Event::Kind::CloseRequest});
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (deliver(host_, *this, {.kind = platform::Event::Kind::CloseRequest})) return;
        hide();
        if (kind_ == WindowKind::Main) host_.requestQuit(0);
      },
      Qt::QueuedConnection);
}

void QtWindow::closeRequestedBySystem() {
  if (deliver(host_, *this, {.kind = platform::Event::Kind::CloseRequest})) return;
  // Closing the main window always ends the program; other windows stay
  // until the game itself hides them.
  if (kind_ == WindowKind::Main) host_.requestQuit(0);
}

void QtWindow::activated() { deliver(host_, *this, {.kind = platform::Event::Kind::Activate}); }

QtControl* QtWindow::focusedControl() const {
  for (const auto& c : controls_)
    if (c->hasFocus()) return c.get();
  return nullptr;
}

QtControl* QtWindow::firstFocusable() const {
  for (const auto& c : controls_)
    if (platform::takesClickFocus(c->kind()) && c->visible() && c->enabled()) return c.get();
  return nullptr;
}

void QtWindow::hidden() {
  if (modalLoop_ != nullptr) modalLoop_->exit();
  host_.activateNext();
}

}  // namespace tomiro::qtp
