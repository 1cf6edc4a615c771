// The Qt platform the players use: the application object, the event loop
// and its pumping, screen metrics, the single-instance lock, message boxes,
// and the window, timer, audio and file services behind the game's interface.
#include "platform/qt/qt_platform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QAbstractButton>
#include <QLockFile>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QSocketNotifier>
#include <QWindow>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include "platform/qt/qt_audio.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_internal.h"
#include "platform/qt/qt_keys.h"
#include "platform/qt/qt_timer.h"
#include "platform/qt/qt_windows.h"
#include "platform/qt/qt_zoom.h"
#include "platform/qt/termination.h"
#include "platform/raster/files.h"
#include "platform/raster/raster.h"
#include "platform/raster/shared.h"

namespace tomiro::qtp {

namespace {

// Sees every event first: blocks input to disabled windows and hands the
// keys to the game's windows (KeyRouter).
class InputGate final : public QObject {
 public:
  explicit InputGate(std::function<bool(QObject*, QEvent*)> handler)
      : handler_(std::move(handler)) {}
  bool eventFilter(QObject* watched, QEvent* event) override { return handler_(watched, event); }

 private:
  std::function<bool(QObject*, QEvent*)> handler_;
};

bool isUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

QMessageBox::Icon boxIcon(platform::Icon icon) {
  switch (icon) {
    case platform::Icon::Warning: return QMessageBox::Warning;
    case platform::Icon::Critical: return QMessageBox::Critical;
    case platform::Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

std::uint64_t clockSeed() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch();
  return raster::mixSeed(
      static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
      static_cast<std::uint64_t>(ticks.count()) ^ (static_cast<std::uint64_t>(::getpid()) << 32));
}

// What a journal asks of the Qt platform beyond the game's interface.
class QtDoor final : public platform::Door {
 public:
  QtDoor(const std::vector<QtWindow*>& windows, const std::vector<QtTimer*>& timers)
      : windows_(windows), timers_(timers) {}

  platform::Window* window(const std::string& name) override {
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
      if ((*it)->name() == name) return *it;
    return nullptr;
  }
  platform::Timer* timer(const std::string& name) override {
    for (auto it = timers_.rbegin(); it != timers_.rend(); ++it)
      if ((*it)->tapName() == name) return *it;
    return nullptr;
  }
  platform::Control* focused(platform::Window& window) override {
    auto* w = dynamic_cast<QtWindow*>(&window);
    return w ? w->focusedControl() : nullptr;
  }
  void focusFirst(platform::Window& window) override {
    auto* w = dynamic_cast<QtWindow*>(&window);
    if (!w) return;
    if (const QtControl* focused = w->focusedControl(); focused && focused->visible() && focused->enabled())
      return;
    if (QtControl* first = w->firstFocusable()) first->setFocus();
  }
  platform::InputFilter filter(platform::Control& control) override {
    auto* c = dynamic_cast<QtControl*>(&control);
    return c ? c->inputFilter() : nullptr;
  }
  void shutInput(bool shut) override { shut_ = shut; }
  // Whether this input of the player's is kept from the game's windows.
  bool shutOut(const QEvent& event) const {
    if (!shut_) return false;
    const bool key = event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease;
    return !key || static_cast<const QKeyEvent&>(event).key() != Qt::Key_Escape;
  }

 private:
  const std::vector<QtWindow*>& windows_;
  const std::vector<QtTimer*>& timers_;
  bool shut_ = false;
};

class QtPlatformImpl final : public QtPlatform, public Host {
 public:
  QtPlatformImpl(int& argc, char** argv) : args_(argc, argv) {
    QCoreApplication::setApplicationName(QStringLiteral("tomiro"));
    app_ = std::make_unique<QApplication>(argc, argv);
    if (const std::optional<LoweredZoom> lowered = loweredZoom()) {
      // Qt's scale is fixed with the application object: start it again.
      app_.reset();
      const ZoomOverride zoom(*lowered);
      app_ = std::make_unique<QApplication>(args_.count, args_.pointers.data());
    }
    // One look on every desktop; the game draws its own classic controls.
    QApplication::setStyle(QStringLiteral("Fusion"));
    // Only the game's own exit ends the program, never a hidden last window.
    QApplication::setQuitOnLastWindowClosed(false);
    raster::installFontSubstitutions();
    QApplication::setFont(QFont(QString::fromUtf8(platform::kFaceProportional), 9));
    const QString icon = QStringLiteral(":/pictures/app/icon.png");
    if (QFile::exists(icon)) QApplication::setWindowIcon(QIcon(icon));
    filter_ = std::make_unique<InputGate>(
        [this](QObject* watched, QEvent* event) { return filterInput(watched, event); });
    app_->installEventFilter(filter_.get());
    KeyRouter::detectAutoRepeat();
    random_.seed(clockSeed());
    watchActivation();
  }

  ~QtPlatformImpl() override {
    closing_ = true;
    deactivation_.reset();
    finishPrefetch();
    requests_.reset();
    signals_.reset();
    if (app_) app_->removeEventFilter(filter_.get());
    // No game code can run any more: sounds may pump events as they go.
    audio_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    lock_.reset();
    app_.reset();
  }

  // ------------------------------------------------------------ QtPlatform
  int run(const std::function<void()>& entry) override {
    try {
      const GameRuns runs(*this);
      entry();
    } catch (const platform::Closing&) {
    } catch (const std::exception& e) {
      gameFailed(e.what());
    }
    if (!closing_) {
      const int result = QApplication::exec();
      if (!closing_) return result;
    }
    return status_;
  }

  void endOnSignals() override {
    if (signals_) return;
    signals_ = std::make_unique<TerminationSignals>();
    if (signals_->socket() < 0) return;
    requests_ = std::make_unique<QSocketNotifier>(signals_->socket(), QSocketNotifier::Read);
    QObject::connect(requests_.get(), &QSocketNotifier::activated, app_.get(), [this] {
      if (const int signal = signals_->take()) endBySignal(signal);
    });
  }

  int endingSignal() const override { return endingSignal_; }

  // ------------------------------------------------------------ Platform
  std::unique_ptr<platform::Window> createWindow(const platform::WindowDesign& design,
                                                 platform::Window* owner) override {
    return std::make_unique<QtWindow>(*this, design, dynamic_cast<QtWindow*>(owner));
  }

  std::unique_ptr<platform::Timer> createTimer(const std::string& name, int intervalMs) override {
    return std::make_unique<QtTimer>(*this, name, intervalMs);
  }

  std::unique_ptr<platform::Surface> createSurface(platform::Size size) override {
    return std::make_unique<raster::RasterSurface>(size);
  }

  std::unique_ptr<platform::Surface> createPaletteSurface(
      platform::Size size, const std::vector<platform::Rgb>& colours) override {
    return std::make_unique<raster::RasterSurface>(size, colours);
  }

  platform::PictureRef picture(const std::string& name) override {
    finishPrefetch();
    if (auto it = prefetched_.find(name); it != prefetched_.end()) {
      // Handed over, not kept: the game holds what it still needs.
      platform::PictureRef picture = std::move(it->second);
      prefetched_.erase(it);
      return picture;
    }
    return raster::loadPicture(name);
  }

  void prefetchPictures(const std::vector<std::string>& names) override {
    finishPrefetch();
    // QImage decoding is reentrant; the map is touched by the game's thread
    // only after the join in finishPrefetch.
    prefetch_ = std::thread([this, names] {
      for (const std::string& name : names)
        if (platform::PictureRef picture = raster::loadPicture(name)) prefetched_[name] = picture;
    });
  }

  std::optional<platform::Bytes> resource(const std::string& type, int id) override {
    return raster::loadResource(type, id);
  }

  void pumpEvents() override {
    if (closing_) throw platform::Closing{};
    const GameRuns serving(*this, true);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (closing_) throw platform::Closing{};
    // A tick served above may have drawn; its paint was posted after the
    // pass had begun and would otherwise wait for the next one.
    presentDrawings();
  }

  void sleep(int ms) override {
    if (ms <= 0) return;
    // The player times the swing by what is on screen: a frame drawn before a
    // wait must be seen during that wait, not after it. Painting it is part
    // of the wait, so that seventeen frames still take 1.7 s.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    presentDrawings();
    // The first long block (the splash's second) does the one-off work the
    // first windows would otherwise wait for; nothing is served meanwhile.
    if (!warmedUp_ && ms >= 250) {
      warmedUp_ = true;
      warmUpFonts();
      warmUpWindows();
      warmUpSound();
    }
    std::this_thread::sleep_until(until);
  }

  void answer(platform::Question& question) override {
    using namespace platform;
    std::visit(Overloaded{
                   [&](Asked<ScreenSize>& a) { a.answer = screenSize(); },
                   [&](Asked<ScreenDpi>& a) { a.answer = screenDpi(); },
                   [&](Asked<ColorDepth>& a) { a.answer = colorDepth(); },
                   [&](Asked<SingleInstance>& a) {
                     a.answer = acquireSingleInstance(a.question.lockPath);
                   },
                   [&](Asked<ProgramFolder>& a) { a.answer = programFolder(); },
                   [&](Asked<DataFolder>& a) { a.answer = userDataFolder(); },
                   [&](Asked<Setting>& a) { a.answer = setting(a.question.key); },
               },
               question);
  }

  platform::Size screenSize() {
    const QRect r = screenArea();
    return {r.width(), r.height()};
  }

  int screenDpi() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? static_cast<int>(std::lround(screen->logicalDotsPerInch())) : 96;
  }

  int colorDepth() {
    QScreen* screen = nullptr;
    if (main_ != nullptr && main_->widget() != nullptr) screen = main_->widget()->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->depth() : 32;
  }

  bool acquireSingleInstance(const std::string& lockPath) {
    if (lock_) return true;
    // Beside the ranking first: whatever the environment, one copy a ranking.
    // A folder without write bits counts as read-only even for root, as for
    // the ranking itself.
    const QString folder = QFileInfo(QString::fromStdString(lockPath)).absolutePath();
    if (!lockPath.empty() && raster::RealFileSystem().folderWritable(utf8(folder))) {
      if (const auto taken = tryLock(QString::fromStdString(lockPath))) return *taken;
    }
    // That folder takes no lock file (read-only): the player's own lock.
    const QString path = fallbackLockPath();
    if (const auto taken = tryLock(path)) return *taken;
    // No lock can be made at all (no temporary folder, no permission): the
    // player's game matters more than the check.
    std::fprintf(stderr, "tomiro: cannot create the lock file in %s\n",
                 qPrintable(QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
    return true;
  }

  // Whether the lock at `path` was taken; nothing when none can be made there.
  std::optional<bool> tryLock(const QString& path) {
    auto lock = std::make_unique<QLockFile>(path);
    // A lock whose process is gone is taken over at once.
    lock->setStaleLockTime(0);
    if (lock->tryLock(100)) {
      lock_ = std::move(lock);
      return true;
    }
    if (lock->error() == QLockFile::LockFailedError) return false;
    return std::nullopt;
  }

  void messageBox(const std::string& text, const std::string& title,
                  platform::Icon icon) override {
    if (closing_) throw platform::Closing{};
    const GameRuns serving(*this, true);
    QWidget* owner = nullptr;
    if (main_ != nullptr && main_->widget() != nullptr && main_->widget()->isVisible())
      owner = main_->widget();
    QMessageBox box(boxIcon(icon), qs(title.empty() ? std::string(platform::kProgramTitle) : title),
                    qs(text), QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    if (QAbstractButton* ok = box.button(QMessageBox::Ok)) ok->setIcon(QIcon());
    // QMessageBox breaks lines at half the screen's width; the game's short
    // messages stay on one line, as on the game's home system.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
      const int width = label->fontMetrics().horizontalAdvance(qs(text)) + 2;
      label->setMinimumWidth(std::min(width, screenArea().width() - 160));
    }
    // Where Qt cannot paint (a 256-colour X display) the box is an empty
    // rectangle: say it on the terminal too.
    if (colorDepth() <= 8)
      std::fprintf(stderr, "tomiro: %s\n", qPrintable(box.windowTitle() + QStringLiteral(": ") + qs(text)));
    // There may be no window manager to hand the box the keyboard.
    QMetaObject::invokeMethod(
        &box,
        [&box] {
          box.raise();
          box.activateWindow();
        },
        Qt::QueuedConnection);
    box.exec();
    if (closing_) throw platform::Closing{};
    activateNext();
  }

  platform::Audio& audio() override {
    if (!audio_) audio_ = std::make_unique<QtAudio>();
    return *audio_;
  }

  platform::FileSystem& files() override { return files_; }

  std::string programFolder() {
    return utf8(QCoreApplication::applicationDirPath()) + "/";
  }

  std::string userDataFolder() {
    // Not AppDataLocation: that one would move if an organisation name were set.
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // A relative XDG_DATA_HOME is to be ignored; Qt 6.4 passes it on.
    if (QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.local/share");
    return utf8(QDir(base).filePath(QStringLiteral("tomiro"))) + "/";
  }

  std::string fromCodePage932(const platform::Bytes& bytes) override {
    return raster::fromCp932(bytes);
  }
  platform::Bytes toCodePage932(const std::string& text) override { return raster::toCp932(text); }

  double random() override { return random_.next(); }
  void reseedFromClock() override { random_.seed(clockSeed()); }

  void quit(int status) override {
    if (closing_) return;
    closing_ = true;
    status_ = status;
    if (audio_) audio_->stop();
    // Ends the main loop and every nested one (modal windows, boxes); a
    // quit before the main loop keeps run() from entering it.
    QCoreApplication::exit(status);
  }

  bool closing() const override { return closing_; }

  std::optional<std::string> setting(const std::string& key) {
    QSettings* s = settings();
    if (s == nullptr) return std::nullopt;
    const QVariant value = s->value(qs(key));
    if (!value.isValid()) return std::nullopt;
    return utf8(value.toString());
  }

  void keepSetting(const std::string& key, const std::string& value) override {
    QSettings* s = settings();
    if (s == nullptr) s = settingsAnew();
    if (s == nullptr) return;
    s->setValue(qs(key), qs(value));
    s->sync();
    if (s->status() != QSettings::NoError)
      std::fprintf(stderr, "tomiro: the settings could not be written to %s\n",
                   qPrintable(QDir::toNativeSeparators(s->fileName())));
  }

  void holdTimers(bool held) override {
    if (held == timersHeld_) return;
    timersHeld_ = held;
    if (held) {
      for (QtTimer* t : timers_) t->hold();
      return;
    }
    // The one due first starts first, as the ticks would have come.
    std::vector<QtTimer*> order = timers_;
    std::stable_sort(order.begin(), order.end(),
                     [](QtTimer* a, QtTimer* b) { return a->timeLeft() < b->timeLeft(); });
    for (QtTimer* t : order) t->letGo();
  }

  // ------------------------------------------------------------ Host
  bool isClosing() const override { return closing_; }
  void requestQuit(int status) override { quit(status); }
  QtWindow* mainWindow() const override { return main_; }

  void windowCreated(QtWindow* window) override {
    windows_.push_back(window);
    if (window->kind() == platform::WindowKind::Main && main_ == nullptr) main_ = window;
  }

  void windowDestroyed(QtWindow* window) override {
    windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
    if (window == main_) main_ = nullptr;
  }

  void activateNext() override {
    QTimer::singleShot(0, app_.get(), [this] {
      if (closing_) return;
      QWidget* target = QApplication::activeModalWidget();
      const bool modal = target != nullptr;
      if (target == nullptr && main_ != nullptr && main_->widget() != nullptr &&
          main_->widget()->isVisible())
        target = main_->widget();
      if (target == nullptr || !target->isVisible()) return;
      target->raise();
      target->activateWindow();
      // The splash stays in front of the main window while start-up lasts.
      if (!modal)
        for (QtWindow* w : windows_)
          if (w->kind() == platform::WindowKind::Splash && w->visible()) w->widget()->raise();
    });
  }

  void gameFailed(const char* what) override {
    std::fprintf(stderr, "tomiro: internal error: %s\n", what);
    quit(1);
  }

  bool focusMarksShown() const override { return keys_.marksShown(); }

  void timerCreated(QtTimer* timer) override { timers_.push_back(timer); }
  void timerDestroyed(QtTimer* timer) override {
    timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end());
  }
  bool timersHeld() const override { return timersHeld_; }
  QPoint contentOrigin() const override { return main_ ? main_->contentOrigin() : QPoint(); }
  platform::Door& platformDoor() override { return door_; }
  platform::Door* door() override { return &door_; }
  void windowModeChanged() override { modeChanged_.start(); }

 private:
  // The settings file, read once; nullptr when it cannot be read or is
  // damaged (said once on standard error): the game takes its defaults.
  QSettings* settings() {
    if (settingsRead_) return settings_.get();
    settingsRead_ = true;
    // The native format is an INI file on Linux: $XDG_CONFIG_HOME/tomiro/tomiro.conf.
    auto s = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                         QStringLiteral("tomiro"), QStringLiteral("tomiro"));
    (void)s->childKeys();  // the file is read on first use, and only then has a status
    const QFileInfo file(s->fileName());
    const bool unreadable = file.exists() && !QFile(file.filePath()).open(QIODevice::ReadOnly);
    if (unreadable || s->status() != QSettings::NoError) {
      std::fprintf(stderr, "tomiro: the settings file %s is %s; the defaults are used\n",
                   qPrintable(QDir::toNativeSeparators(s->fileName())),
                   unreadable ? "unreadable" : "damaged");
      settingsPath_ = s->fileName();
      return nullptr;
    }
    settings_ = std::move(s);
    return settings_.get();
  }

  // A choice made over a damaged file: that file is kept aside, a new one
  // takes its place.
  QSettings* settingsAnew() {
    if (settingsPath_.isEmpty()) return nullptr;
    const QString aside = settingsPath_ + QStringLiteral(".damaged");
    QFile::remove(aside);
    if (QFileInfo::exists(settingsPath_) && !QDir().rename(settingsPath_, aside)) {
      std::fprintf(stderr, "tomiro: the settings could not be written to %s\n",
                   qPrintable(QDir::toNativeSeparators(settingsPath_)));
      settingsPath_.clear();
      return nullptr;
    }
    settingsPath_.clear();
    settings_ = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QStringLiteral("tomiro"), QStringLiteral("tomiro"));
    return settings_.get();
  }

  // The main window loses the keyboard to another program: the application
  // goes inactive while the main window (or a box over it) had the focus.
  // A window of the game's made anew (its frame changed) or handing the
  // focus on passes through a moment without one; only a loss that lasts
  // counts.
  void watchActivation() {
    deactivation_ = std::make_unique<QTimer>();
    deactivation_->setSingleShot(true);
    deactivation_->setInterval(kDeactivationDelay);
    QObject::connect(deactivation_.get(), &QTimer::timeout, [this] { deactivationDue(); });
    QObject::connect(app_.get(), &QGuiApplication::focusWindowChanged, [this](QWindow* w) {
      if (w != nullptr) lastFocus_ = w;
    });
    QObject::connect(app_.get(), &QGuiApplication::applicationStateChanged,
                     [this](Qt::ApplicationState state) {
                       if (state != Qt::ApplicationActive) deactivation_->start();
                     });
  }

  void deactivationDue() {
    if (closing_ || QGuiApplication::applicationState() == Qt::ApplicationActive) return;
    if (modeChanged_.isValid() && modeChanged_.elapsed() < kModeChangeGrace) {
      deactivation_->start();
      return;
    }
    if (main_ == nullptr || main_->widget() == nullptr || lastFocus_ == nullptr) return;
    // The main window or a box that stands over it; never one of the
    // game's own windows, which wait for the player anyway.
    QWidget* focused = QWidget::find(lastFocus_->winId());
    const bool mainHadIt = lastFocus_ == main_->widget()->windowHandle() ||
                           (focused != nullptr && windowOf(focused->window()) == nullptr);
    if (mainHadIt) deliver(*this, *main_, {.kind = platform::Event::Kind::Deactivate});
  }

  // A save is one call of the game's, never cut by a request served here.
  void endBySignal(int signal) {
    if (signal == 0 || closing_) return;
    endingSignal_ = signal;
    quit(128 + signal);
  }

  // Paints every window part the game has changed, at once. Drawing only
  // schedules a paint for the next pass of the event loop, which a blocked
  // thread does not reach; only paints are served here, no input or ticks.
  static void presentDrawings() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
  }

  void finishPrefetch() {
    if (!prefetch_.joinable()) return;
    prefetch_.join();
    // The decoder's buffers stay with the finished thread's heap otherwise.
    malloc_trim(0);
  }

  // Font configuration and the Japanese faces are loaded on first use; the
  // labels and buttons of the main window would pay for it.
  static void warmUpFonts() {
    const QString sample = QString::fromUtf8("新規ゲーム？キャスト：あと投匹釣果ルアー交換場所移動バス探査ヘルプ終了");
    // The main window's face only: each face loaded maps megabytes of font.
    for (const bool bold : {false, true}) {
      QFont font(QString::fromUtf8(platform::kFaceProportional), 9);
      font.setBold(bold);
      font.setStyleStrategy(QFont::NoAntialias);
      (void)QFontMetrics(font).horizontalAdvance(sample);
    }
  }

  // Windows made but not shown yet are painted once off screen: styles, text
  // layout and glyphs are then ready when they appear.
  void warmUpWindows() {
    for (QtWindow* w : windows_) {
      QWidget* top = w->widget();
      if (top == nullptr || top->isVisible()) continue;
      QImage scratch(top->size(), QImage::Format_RGB32);
      top->render(&scratch);
      // Its window on the display exists too, still unmapped.
      (void)top->winId();
    }
  }

  // Where the ranking's folder takes no lock: one game per player, the lock
  // in the player's runtime folder, or in the shared temporary folder under a
  // name of the player's own, so that another player's game never counts.
  static QString fallbackLockPath() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
      // Qt checks its owner and mode, and falls back on a folder of the
      // player's own in the temporary folder.
      const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
      if (!runtime.isEmpty()) return QDir(runtime).filePath(QStringLiteral("tomiro.lock"));
    }
    const QString temp = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    return QDir(temp).filePath(QStringLiteral("tomiro-%1.lock").arg(::geteuid()));
  }

  // The sound output is connected and the program's sounds handed to their
  // effects ahead of the sound bank, which then finds them ready.
  void warmUpSound() {
    if (!audio_) audio_ = std::make_unique<QtAudio>();
    audio_->preload();
  }

  static QRect screenArea() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry() : QRect(0, 0, 800, 600);
  }

  QtWindow* windowOf(QWidget* top) const {
    for (QtWindow* w : windows_)
      if (w->widget() == top) return w;
    return nullptr;
  }

  bool filterInput(QObject* watched, QEvent* event) {
    if (!isUserInput(event->type()) || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    QtWindow* window = windowOf(widget->window());
    if (window == nullptr) return false;
    if (door_.shutOut(*event)) return true;
    if (event->type() == QEvent::MouseButtonPress) keys_.mousePressed();
    // A disabled window takes no input, but its controls keep their looks.
    if (!window->enabled()) return true;
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    // Only at the key's first stop (the focus widget, or the window itself
    // when nothing has the focus); it never travels on to the parents.
    QWidget* focus = QApplication::focusWidget();
    if (widget != (focus != nullptr ? focus : window->widget())) return true;
    return keys_.keyEvent(*window, widget, *static_cast<QKeyEvent*>(event));
  }

  // The command line as given, for an application object started again
  // (the first one takes Qt's own options out of argv).
  struct Arguments {
    Arguments(int argc, char** argv) : strings(argv, argv + argc) {
      for (std::string& s : strings) pointers.push_back(s.data());
      pointers.push_back(nullptr);
      count = argc;
    }
    std::vector<std::string> strings;
    std::vector<char*> pointers;
    int count = 0;
  };

  Arguments args_;
  std::unique_ptr<QApplication> app_;
  std::unique_ptr<InputGate> filter_;
  bool closing_ = false;
  int status_ = 0;
  std::vector<QtWindow*> windows_;
  QtWindow* main_ = nullptr;
  std::unique_ptr<QLockFile> lock_;
  std::unique_ptr<QtAudio> audio_;
  std::thread prefetch_;
  std::map<std::string, platform::PictureRef> prefetched_;
  bool warmedUp_ = false;
  std::vector<QtTimer*> timers_;
  bool timersHeld_ = false;
  std::unique_ptr<QSettings> settings_;
  bool settingsRead_ = false;
  QString settingsPath_;  // a damaged or unreadable file's
  std::unique_ptr<QTimer> deactivation_;
  QPointer<QWindow> lastFocus_;
  QElapsedTimer modeChanged_;
  static constexpr int kDeactivationDelay = 200;
  static constexpr int kModeChangeGrace = 1500;
  raster::RealFileSystem files_;
  raster::UniformRandom random_;
  KeyRouter keys_{*this};
  std::unique_ptr<TerminationSignals> signals_;
  std::unique_ptr<QSocketNotifier> requests_;
  int endingSignal_ = 0;
  QtDoor door_{windows_, timers_};
};

}  // namespace

std::unique_ptr<QtPlatform> QtPlatform::create(int& argc, char** argv) {
  // Wayland lets no program place its windows, and the game's boxes stand at
  // exact places: use the X11 side of the desktop unless the player chose.
  if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && qEnvironmentVariableIsSet("DISPLAY") &&
      !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "xcb");
  prepareZoom();
  return std::make_unique<QtPlatformImpl>(argc, argv);
}

}  // namespace tomiro::qtp
