// The simulation as the game and the tests see it: building and ending the
// platform, what tests observe, windows, timers, surfaces and the rest.
#include "platform/sim/sim_platform.h"

#include <stdlib.h>

#include <QGuiApplication>
#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "platform/raster/raster.h"
#include "platform/raster/shared.h"
#include "platform/sim/sim_windows.h"

namespace tomiro::sim {

namespace {

// Returns at once when a Qt application object already exists, so every later platform in the same
// process reuses the first one's; argc and argv are static because Qt requires them to stay valid
// for as long as the application object lives.
void ensureApplication() {
  if (QCoreApplication::instance()) return;
  // Kept for the whole process: fonts and images need it, and Qt allows one.
  static int argc = 3;
  static char arg0[] = "tomiro-sim";
  // The offscreen platform plugin lets Qt render fonts and images with no display attached.
  static char arg1[] = "-platform";
  static char arg2[] = "offscreen";
  static char* argv[] = {arg0, arg1, arg2, nullptr};
  new QGuiApplication(argc, argv);
}

}  // namespace

SimPlatform::Impl::Impl(Options o) : opts(std::move(o)), rng(opts.seed) {
  ensureApplication();
  raster::installFontSubstitutions();
  // Platforms given the same cache share decoded pictures; otherwise this one gets a private
  // cache.
  pictures = opts.pictures ? opts.pictures : std::make_shared<PictureCache>();
  if (opts.folder.empty()) {
    // mkdtemp replaces the trailing XXXXXX in the buffer in place and creates a unique folder;
    // ownFolder records it so that only a folder made here is removed on destruction.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tomiro-sim-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    ownFolder = pattern;
    folder = pattern;
  } else {
    folder = opts.folder;
  }
  // A trailing slash lets callers build paths by plain concatenation, for example "/tmp/abc"
  // becomes "/tmp/abc/".
  if (folder.empty() || folder.back() != '/') folder += '/';
  dataFolder = opts.dataFolder;
  // An empty data folder stays empty rather than becoming "/", unlike the program folder.
  if (!dataFolder.empty() && dataFolder.back() != '/') dataFolder += '/';
  settings = opts.settings;
  settingsDamaged = opts.settingsDamaged;
}

// The error_code overloads keep a failed removal from throwing out of the destructor; folders
// named in the options are never removed.
SimPlatform::Impl::~Impl() {
  std::error_code ignored;
  if (!ownFolder.empty()) std::filesystem::remove_all(ownFolder, ignored);
  if (!ownDataRoot.empty()) std::filesystem::remove_all(ownDataRoot, ignored);
}

SimPlatform::SimPlatform(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

SimPlatform::~SimPlatform() = default;

std::int64_t SimPlatform::now() const { return impl_->now; }

namespace {
// Resolves a qualified name such as "Form1.picP" and throws invalid_argument when nothing has that
// name or the control is not a surface view.
ControlImpl& surfaceView(const SimPlatform::Impl& m, const std::string& view) {
  ControlImpl* c = m.resolve(view);
  if (c == nullptr || c->kind() != ControlKind::SurfaceView)
    throw std::invalid_argument("no surface view named " + view);
  return *c;
}
}  // namespace

// Wraps the view's currently shown image in a new raster picture on each call.
platform::PictureRef SimPlatform::shownPicture(const std::string& view) const {
  return std::make_shared<raster::RasterPicture>(surfaceView(*impl_, view).shown());
}

std::int64_t SimPlatform::shownSince(const std::string& view) const {
  return surfaceView(*impl_, view).shownSince();
}

void SimPlatform::recordScreen(const std::string& view, bool on) {
  surfaceView(*impl_, view).setRecording(on);
}

const std::vector<SimPlatform::ShownFrame>& SimPlatform::screenRecord(
    const std::string& view) const {
  return surfaceView(*impl_, view).record();
}

// Binary search over the record, which upper_bound needs ordered by since: with frames since 0,
// 100 and 250, t=100 finds the frame at 250, and its predecessor, the frame from 100, is returned;
// any t below 0 yields begin and so nullptr.
platform::PictureRef SimPlatform::shownAt(const std::string& view, std::int64_t t) const {
  const auto& frames = screenRecord(view);
  auto after = std::upper_bound(frames.begin(), frames.end(), t,
                                [](std::int64_t time, const ShownFrame& f) { return time < f.since; });
  if (after == frames.begin()) return nullptr;
  return std::prev(after)->picture;
}

const std::vector<SimPlatform::MessageRecord>& SimPlatform::messages() const {
  return impl_->messages;
}

const std::vector<SimPlatform::DroppedEvent>& SimPlatform::dropped() const {
  return impl_->dropped;
}

SimWindow* SimPlatform::window(const std::string& name) const {
  auto it = impl_->windowsByName.find(name);
  return it == impl_->windowsByName.end() ? nullptr : it->second;
}

SimControl* SimPlatform::control(const std::string& qualifiedName) const {
  return impl_->resolve(qualifiedName);
}

namespace {

class SimInspection final : public raster::SurfaceInspection {
 public:
  std::string toolTip(const platform::Control& control) const override {
    return raster::inspected<ControlImpl>(control).toolTip();
  }
  platform::Font font(const platform::Control& control) const override {
    return raster::inspected<ControlImpl>(control).font();
  }
  std::optional<platform::Rgb> background(const platform::Control& control) const override {
    return raster::inspected<ControlImpl>(control).background();
  }
  platform::Rect geometry(const platform::Window& window) const override {
    return raster::inspected<WindowImpl>(window).geometry();
  }
};

}  // namespace

// One stateless instance serves every platform, since each query reads only the control or window
// it is given.
const platform::Inspection& SimPlatform::inspection() const {
  static const SimInspection inspection;
  return inspection;
}

platform::Timer* SimPlatform::timer(const std::string& name) const {
  auto it = impl_->timersByName.find(name);
  // The name maps to the timer's core, and the core's owner is the timer object handed out by
  // createTimer.
  return it == impl_->timersByName.end() ? nullptr : it->second->owner;
}

SimWindow* SimPlatform::activeWindow() const { return impl_->active; }

platform::Door* SimPlatform::door() { return &impl_->door; }

// A window never shown modally, or unknown, counts 0.
int SimPlatform::modalCount(const std::string& window) const {
  auto it = impl_->modalCounts.find(window);
  return it == impl_->modalCounts.end() ? 0 : it->second;
}

std::optional<int> SimPlatform::exitStatus() const { return impl_->exitStatus; }

// Appends, so values from several calls come out in call order before the generator is used again.
void SimPlatform::queueRandom(const std::vector<double>& values) {
  impl_->queuedRandom.insert(impl_->queuedRandom.end(), values.begin(), values.end());
}

// A null owner makes a window with no owner; a non-null owner from another platform fails the
// dynamic_cast and throws.
std::unique_ptr<platform::Window> SimPlatform::createWindow(const platform::WindowDesign& design,
                                                            platform::Window* owner) {
  WindowImpl* o = nullptr;
  if (owner) {
    o = dynamic_cast<WindowImpl*>(owner);
    if (!o) throw std::invalid_argument("owner of " + design.name + " is not a simulated window");
  }
  return std::make_unique<WindowImpl>(*impl_, design, o);
}

std::unique_ptr<platform::Timer> SimPlatform::createTimer(const std::string& name,
                                                          int intervalMs) {
  return std::make_unique<TimerImpl>(*impl_, name, intervalMs);
}

std::unique_ptr<platform::Surface> SimPlatform::createSurface(platform::Size size) {
  return std::make_unique<raster::RasterSurface>(size);
}

std::unique_ptr<platform::Surface> SimPlatform::createPaletteSurface(
    platform::Size size, const std::vector<platform::Rgb>& colours) {
  return std::make_unique<raster::RasterSurface>(size, colours);
}

void SimPlatform::answer(platform::Question& question) {
  using namespace platform;
  Impl& m = *impl_;
  // Dispatches on the question's alternative and fills its answer from the options or the
  // platform's state; the SingleInstance branch also records the asked lock path for lockPath().
  std::visit(Overloaded{
                 [&](Asked<ScreenSize>& a) { a.answer = m.opts.screen; },
                 [&](Asked<ScreenDpi>& a) { a.answer = m.opts.dpi; },
                 [&](Asked<ColorDepth>& a) { a.answer = m.opts.depth; },
                 [&](Asked<SingleInstance>& a) {
                   m.lockPath = a.question.lockPath;
                   a.answer = !m.opts.otherCopyRunning;
                 },
                 [&](Asked<ProgramFolder>& a) { a.answer = m.folder; },
                 [&](Asked<DataFolder>& a) { a.answer = m.madeDataFolder(); },
                 [&](Asked<Setting>& a) { a.answer = m.setting(a.question.key); },
             },
             question);
}

const std::string& SimPlatform::lockPath() const { return impl_->lockPath; }

// Only later ScreenSize questions see the new size.
void SimPlatform::changeScreen(platform::Size screen) { impl_->opts.screen = screen; }

void SimPlatform::messageBox(const std::string& text, const std::string& title, Icon icon) {
  impl_->runMessageBox(text, title, icon);
}

// Queued values are consumed first, oldest first; once the queue is empty the seeded generator
// answers.
double SimPlatform::random() {
  if (!impl_->queuedRandom.empty()) {
    const double v = impl_->queuedRandom.front();
    impl_->queuedRandom.pop_front();
    return v;
  }
  return impl_->rng.next();
}

// Mixing the fixed seed with the virtual time keeps reruns reproducible: the same seed and the
// same virtual time give the same sequence.
void SimPlatform::reseedFromClock() {
  impl_->rng.seed(raster::mixSeed(impl_->opts.seed, static_cast<std::uint64_t>(impl_->now)));
}

void SimPlatform::quit(int status) { impl_->endProgram(status); }

bool SimPlatform::closing() const { return impl_->closing; }

}  // namespace tomiro::sim
