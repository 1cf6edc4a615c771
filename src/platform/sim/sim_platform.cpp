// The simulation: a virtual clock with one priority queue of script entries,
// timer ticks and window activations; controls as plain data; real pixels.
#include "platform/sim/sim_platform.h"

#include <malloc.h>
#include <stdlib.h>

#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <queue>
#include <set>
#include <stdexcept>
#include <unordered_map>

#include "platform/raster/files.h"
#include "platform/raster/raster.h"
#include "platform/raster/shared.h"

namespace tomiro::sim {

using platform::Align;
using platform::Bytes;
using platform::Closing;
using platform::ControlKind;
using platform::Font;
using platform::PictureRef;
using platform::Point;
using platform::Rect;
using platform::Rgb;
using platform::Size;
using platform::WindowKind;

namespace {

constexpr Rgb kButtonFace = platform::rgb(240, 240, 240);
constexpr Rgb kEditBackground = platform::rgb(255, 255, 255);
constexpr int kLineEditMaxLength = 32767;

// Calls a handler of the program: an ending program unwinds to here.
template <typename F>
void guarded(F&& f) {
  try {
    f();
  } catch (const Closing&) {
  }
}


std::u32string toU32(const std::string& s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int n = b < 0x80 ? 1 : b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : b >= 0xc0 ? 2 : 1;
    char32_t cp = n == 1 ? b : b & (0x7f >> n);
    if (i + n > s.size()) n = 1, cp = 0xfffd;
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    out.push_back(cp);
    i += n;
  }
  return out;
}

std::string toUtf8(const std::u32string& s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xc0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xe0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else {
      out.push_back(static_cast<char>(0xf0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3f)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    }
  }
  return out;
}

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

std::uint32_t readLe32(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Length of a RIFF WAVE image in ms; nothing when it is not one.
std::optional<std::int64_t> waveDuration(const Bytes& w) {
  auto tag = [&w](std::size_t at, const char* t) {
    return at + 4 <= w.size() && std::equal(t, t + 4, w.begin() + static_cast<long>(at));
  };
  if (!tag(0, "RIFF") || !tag(8, "WAVE")) return std::nullopt;
  std::optional<std::uint32_t> byteRate, dataSize;
  for (std::size_t at = 12; at + 8 <= w.size();) {
    const std::uint32_t size = readLe32(w, at + 4);
    if (tag(at, "fmt ") && size >= 16 && at + 8 + 16 <= w.size()) byteRate = readLe32(w, at + 16);
    if (tag(at, "data")) dataSize = size;
    at += 8 + static_cast<std::size_t>(size) + (size & 1);
  }
  if (!byteRate || !dataSize || *byteRate == 0) return std::nullopt;
  return static_cast<std::int64_t>(*dataSize) * 1000 / *byteRate;
}

// Distance of a pixel from a segment, for hit-testing lines one pixel wide.
bool onSegment(Point a, Point b, int x, int y) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 == 0 ? 0 : ((x - a.x) * dx + (y - a.y) * dy) / len2;
  t = std::clamp(t, 0.0, 1.0);
  const double px = a.x + t * dx - x, py = a.y + t * dy - y;
  return px * px + py * py <= 0.25 + 1e-9;
}

void ensureApplication() {
  static const bool tuned = [] {
    // Frames are copied through big short-lived images: keep such blocks in
    // the heap instead of mapping and faulting in fresh pages every time.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    return true;
  }();
  (void)tuned;
  if (QCoreApplication::instance()) return;
  // Kept for the whole process: fonts and images need it, and Qt allows one.
  static int argc = 3;
  static char arg0[] = "tomiro-sim";
  static char arg1[] = "-platform";
  static char arg2[] = "offscreen";
  static char* argv[] = {arg0, arg1, arg2, nullptr};
  new QGuiApplication(argc, argv);
}

}  // namespace

// ==================================================================== Impl

class ControlImpl;
class WindowImpl;
class TimerImpl;

struct TimerCore {
  TimerImpl* owner = nullptr;  // nullptr once the timer is destroyed
  std::string name;
  int interval = 0;
  bool running = false;
  bool inHandler = false;
  std::int64_t due = 0;
  std::uint64_t gen = 0;  // bumped by every schedule and stop: older ticks are void
};

struct Layer {
  WindowImpl* window = nullptr;  // nullptr: a message box
  bool ended = false;
  std::int64_t since = 0;
};

struct Entry {
  enum Kind : std::uint8_t { Script, Tick, Activate };
  std::int64_t time = 0;
  std::uint64_t seq = 0;
  Kind kind = Script;
  std::uint64_t ref = 0;  // script index, timer generation or window id
  std::shared_ptr<TimerCore> timer;
};

struct Later {
  bool operator()(const Entry& a, const Entry& b) const {
    return a.time != b.time ? a.time > b.time : a.seq > b.seq;
  }
};

struct ScriptItem {
  enum Type { Down, Up, Key, Type, Paste, Close, Action } type = Action;
  std::string target;
  MouseButton button = MouseButton::Left;
  int key = 0;
  std::string text;
  std::function<void()> action;
};

class SimAudio final : public platform::Audio {
 public:
  explicit SimAudio(SimPlatform::Impl& impl) : impl_(impl) {}
  bool prepare(int slot, const Bytes& wave) override;
  void play(int slot, bool loop) override;
  void stop() override;
  void release() override;

  std::set<int> failing;
  std::map<int, std::int64_t> prepared;  // slot → length in ms
  std::optional<int> playing;
  bool looping = false;
  std::int64_t playingUntil = 0;
  int releases = 0;

 private:
  SimPlatform::Impl& impl_;
};

class SimFiles final : public platform::FileSystem {
 public:
  using Op = SimPlatform::FileOp;
  explicit SimFiles(SimPlatform::Impl& impl) : impl_(impl) {}

  bool exists(const std::string& path) override {
    std::string e = fault(Op::Exists);
    const bool result = e.empty() && real_.exists(path);
    log(Op::Exists, path, e);
    return result;
  }
  std::string marks(const std::string& path, platform::FileMarks& out) override {
    return run(Op::Marks, path, [&] { return real_.marks(path, out); });
  }
  std::string clearMarks(const std::string& path) override {
    return run(Op::ClearMarks, path, [&] { return real_.clearMarks(path); });
  }
  std::string setReadOnly(const std::string& path) override {
    return run(Op::SetReadOnly, path, [&] { return real_.setReadOnly(path); });
  }
  std::string write(const std::string& path, const Bytes& data) override {
    return run(Op::Write, path, [&] { return real_.write(path, data); });
  }
  std::string append(const std::string& path, const Bytes& data) override {
    return run(Op::Append, path, [&] { return real_.append(path, data); });
  }
  std::string read(const std::string& path, std::size_t limit, Bytes& out) override {
    return run(Op::Read, path, [&] { return real_.read(path, limit, out); });
  }
  std::string modificationTime(const std::string& path, std::int64_t& out) override {
    return run(Op::ModificationTime, path, [&] { return real_.modificationTime(path, out); });
  }
  std::string setModificationTime(const std::string& path, std::int64_t seconds) override {
    return run(Op::SetModificationTime, path,
               [&] { return real_.setModificationTime(path, seconds); });
  }
  std::string replace(const std::string& from, const std::string& to) override {
    return run(Op::Replace, from + " -> " + to, [&] { return real_.replace(from, to); });
  }
  std::string remove(const std::string& path) override {
    return run(Op::Remove, path, [&] { return real_.remove(path); });
  }
  std::string formatTime(std::int64_t seconds) override { return real_.formatTime(seconds); }
  bool folderWritable(const std::string& path) override { return real_.folderWritable(path); }
  std::string makeFolder(const std::string& path) override {
    return run(Op::MakeFolder, path, [&] { return real_.makeFolder(path); });
  }

  struct Fault {
    Op op;
    int countdown;
    std::string description;
  };
  std::vector<Fault> faults;
  std::vector<SimPlatform::FileCall> calls;

 private:
  // Counts the call against every waiting fault of its kind.
  std::string fault(Op op) {
    std::string result;
    bool any = false;
    for (auto& f : faults) {
      if (f.op != op) continue;
      if (--f.countdown == 0 && !any) {
        result = f.description;
        any = true;
      }
    }
    std::erase_if(faults, [](const Fault& f) { return f.countdown <= 0; });
    if (any && result.empty()) result = "Injected failure";
    return result;
  }
  template <typename F>
  std::string run(Op op, const std::string& path, F&& real) {
    std::string e = fault(op);
    if (e.empty()) e = real();
    log(op, path, e);
    return e;
  }
  void log(Op op, const std::string& path, const std::string& error);

  SimPlatform::Impl& impl_;
  raster::RealFileSystem real_{false};  // no crash can happen here: no fsync
};

struct SimPlatform::Impl {
  explicit Impl(Options o);
  ~Impl();

  Options opts;
  std::string folder;  // ends in '/'
  std::string ownFolder;
  std::string dataFolder;  // ends in '/'; made on first use unless given
  std::string ownDataRoot;

  std::int64_t now = 0;
  std::uint64_t seq = 0;
  std::priority_queue<Entry, std::vector<Entry>, Later> queue;
  std::vector<ScriptItem> script;
  std::size_t pendingScript = 0;
  std::int64_t lastScriptServed = 0;
  int runningTimers = 0;
  bool inRun = false;

  bool closing = false;
  std::optional<int> exitStatus;

  std::uint64_t nextId = 1;
  std::unordered_map<std::uint64_t, WindowImpl*> windowsById;
  std::unordered_map<std::uint64_t, ControlImpl*> controlsById;
  std::unordered_map<std::string, WindowImpl*> windowsByName;
  std::unordered_map<std::string, TimerCore*> timersByName;
  std::unordered_map<std::string, int> modalCounts;
  WindowImpl* mainWindow = nullptr;
  WindowImpl* active = nullptr;
  std::vector<Layer*> layers;
  std::array<std::uint64_t, 3> grabs{};  // control id per mouse button
  std::vector<std::uint64_t> dirtyViews;  // surface views drawn on since shown

  // What the game has drawn reaches the screen: before every sleep, after
  // every pump, and whenever an event loop has served what was due (the Qt
  // side paints then).
  void present();

  std::vector<MessageRecord> messages;
  std::vector<SoundRecord> sounds;
  std::vector<DroppedEvent> dropped;
  SimAudio audio{*this};
  SimFiles files{*this};

  raster::UniformRandom rng;
  std::deque<double> queuedRandom;

  // Calls a handler of the program, never once it is ending. Copies the
  // handler first: it may destroy its own control or window.
  template <typename... A>
  void call(const std::function<void(A...)>& handler, A... args) {
    if (closing || !handler) return;
    auto copy = handler;
    guarded([&] { copy(args...); });
  }

  // ---- queue
  void push(std::int64_t time, Entry::Kind kind, std::uint64_t ref,
            std::shared_ptr<TimerCore> timer = nullptr) {
    queue.push(Entry{time, seq++, kind, ref, std::move(timer)});
  }
  void addScript(std::int64_t t, ScriptItem item) {
    script.push_back(std::move(item));
    ++pendingScript;
    push(t, Entry::Script, script.size() - 1);
  }
  bool stale(const Entry& e) const {
    return e.kind == Entry::Tick && (!e.timer->owner || !e.timer->running || e.ref != e.timer->gen);
  }
  void dropStaleTop() {
    while (!queue.empty() && stale(queue.top())) queue.pop();
  }
  void serveDue();
  void dispatch(const Entry& e);
  void tick(const std::shared_ptr<TimerCore>& core);
  void schedule(TimerCore& core, const std::shared_ptr<TimerCore>& shared, std::int64_t due) {
    core.due = due;
    push(due, Entry::Tick, ++core.gen, shared);
  }
  // A timer without a positive interval is on but never ticks, as in Qt.
  void arm(TimerCore& core, const std::shared_ptr<TimerCore>& shared) {
    ++core.gen;
    if (core.running && core.interval > 0) schedule(core, shared, now + core.interval);
  }

  // ---- script items
  void serveScript(std::uint64_t index);
  void drop(const std::string& what) { dropped.push_back({now, what}); }
  // quit(): the first status stands.
  void endProgram(int status) {
    if (closing) return;
    closing = true;
    exitStatus = status;
  }
  ControlImpl* resolve(const std::string& qualified) const;
  ControlImpl* control(std::uint64_t id) const {
    auto it = controlsById.find(id);
    return it == controlsById.end() ? nullptr : it->second;
  }
  WindowImpl* window(std::uint64_t id) const {
    auto it = windowsById.find(id);
    return it == windowsById.end() ? nullptr : it->second;
  }
  void mouseDown(const ScriptItem& item);
  void clickControl(ControlImpl* c);
  // A control that is disabled or hidden forgets the buttons pressed on it.
  void releaseGrabs(const ControlImpl* c);
  void mouseUp(const ScriptItem& item);
  void keyPress(int code, const char* what);
  void typeText(const std::string& text);
  void pasteText(const std::string& text);
  void closeRequest(const std::string& name);
  ControlImpl* focusedTextBox(const char* what);

  // ---- windows
  Layer* topLayer() const {
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
      if (!(*it)->ended) return *it;
    return nullptr;
  }
  // Why input cannot reach this window now; nullptr when it can.
  const char* blockedBy(const WindowImpl* w) const;
  // The window with the keyboard, as the Qt side hands it on: a window that
  // is shown takes it unless a modal window blocks it; when a window or box
  // goes away it goes to the top modal window, else the main window.
  void activate(WindowImpl* w);
  void activateNext();
  void windowShown(WindowImpl* w);
  void windowDestroyed(WindowImpl* w);
  void runModal(WindowImpl* w);
  void runMessageBox(const std::string& text, const std::string& title, Icon icon);
  std::string describeWait(const Layer& layer) const;
};

// ==================================================================== controls

class WindowImpl;

class ControlImpl final : public SimControl {
 public:
  ControlImpl(SimPlatform::Impl& impl, WindowImpl& window, ControlImpl* parent, ControlKind kind,
              std::string name, Rect rect, const platform::ControlStyle& style);
  ~ControlImpl() override { impl_.controlsById.erase(id_); }

  std::uint64_t id() const { return id_; }
  const std::string& name() const override { return name_; }
  ControlKind kind() const override { return kind_; }
  const std::string& qualifiedName() const override { return qualified_; }
  platform::Window& window() const override;
  WindowImpl& windowImpl() const { return window_; }
  SimControl* parent() const override { return parent_; }
  ControlImpl* parentImpl() const { return parent_; }

  void setGeometry(Rect rect) override;
  Rect geometry() const override { return rect_; }
  void setEnabled(bool enabled) override;
  bool enabled() const override { return enabled_; }
  void setVisible(bool visible) override;
  bool visible() const override { return visible_; }
  void setText(const std::string& utf8) override;
  std::string text() const override { return text_; }
  void setToolTip(const std::string& utf8) override { toolTip_ = utf8; }
  std::string toolTip() const override { return toolTip_; }
  void setFont(const Font& font) override { font_ = font; }
  Font font() const override { return font_; }
  void setBackground(Rgb color) override { background_ = color; }
  std::optional<Rgb> background() const override { return background_; }
  void setForeground(Rgb color) override { foreground_ = color; }
  std::optional<Rgb> foreground() const override { return foreground_; }
  Align align() const override { return align_; }
  bool border() const override { return border_; }
  void setFocus() override;
  bool hasFocus() const override;
  void setChecked(bool checked) override { checked_ = checked; }
  bool checked() const override { return checked_; }
  void setPicture(PictureRef picture) override { picture_ = std::move(picture); }
  PictureRef picture() const override { return picture_; }
  void setMaxLength(int length) override;
  int maxLength() const override { return maxLength_; }
  void setInputFilter(platform::InputFilter filter) override { filter_ = std::move(filter); }
  void setCursorPosition(int position) override {
    caret_ = std::clamp(position, 0, static_cast<int>(toU32(text_).size()));
  }
  int cursorPosition() const override { return caret_; }
  void setScrollPosition(int line) override;
  int scrollPosition() const override { return scroll_; }
  void setLine(Point from, Point to, Rgb color) override;
  Point lineFrom() const override { return from_; }
  Point lineTo() const override { return to_; }
  Rgb lineColor() const override { return lineColor_; }
  platform::Surface* surface() override { return surface_.get(); }
  Rgb visiblePixel(int x, int y) const override;
  bool reachable() const override { return whyUnreachable() == nullptr; }

  // SurfaceView: what the window system shows of the surface, which changes
  // only when the platform presents (see SimPlatform::Impl::present).
  void present(std::int64_t t);
  const QImage& shown() const { return shown_; }
  std::int64_t shownSince() const { return shownSince_; }
  void setRecording(bool on) { recording_ = on; }
  const std::vector<SimPlatform::ShownFrame>& record() const { return record_; }

  const char* whyUnreachable() const;
  // Visible and enabled with all its parents (the window aside).
  bool shownAndEnabled() const;
  bool isDescendantOf(const ControlImpl* other) const {
    for (auto* c = this; c; c = c->parent_)
      if (c == other) return true;
    return false;
  }
  bool takesClickFocus() const {
    return kind_ == ControlKind::Button || kind_ == ControlKind::ToggleButton ||
           kind_ == ControlKind::PictureToggle || kind_ == ControlKind::TextBox ||
           kind_ == ControlKind::TextArea;
  }
  bool isPushKind() const {
    return kind_ == ControlKind::Button || kind_ == ControlKind::ToggleButton ||
           kind_ == ControlKind::PictureToggle;
  }
  // Text box edits: what an edit would make of the text, then the filter,
  // the limit and onTextChanged.
  void applyEdit(std::u32string text, int caret);
  void insert(const std::u32string& piece);
  void editKey(int code);

  std::vector<ControlImpl*> children;

 private:
  static std::optional<Rgb> seenAmong(const std::vector<ControlImpl*>& list,
                                      const ControlImpl* below, int x, int y);
  std::optional<Rgb> own(int x, int y) const;
  void dropFocusIfInside();

  SimPlatform::Impl& impl_;
  WindowImpl& window_;
  ControlImpl* parent_;
  std::uint64_t id_;
  ControlKind kind_;
  std::string name_;
  std::string qualified_;
  Rect rect_;
  bool enabled_ = true;
  bool visible_ = true;
  std::string text_;
  std::string toolTip_;
  Font font_;
  std::optional<Rgb> background_;
  std::optional<Rgb> foreground_;
  Align align_;
  bool border_;
  bool checked_ = false;
  PictureRef picture_;
  int maxLength_ = kLineEditMaxLength;
  platform::InputFilter filter_;
  int caret_ = 0;
  int scroll_ = 0;
  Point from_, to_;
  Rgb lineColor_ = 0;
  std::unique_ptr<raster::RasterSurface> surface_;
  void watchSurface();
  QImage shown_;
  std::int64_t shownSince_ = 0;
  bool dirty_ = false;
  bool recording_ = false;
  std::vector<SimPlatform::ShownFrame> record_;
};

// ==================================================================== windows

class WindowImpl final : public SimWindow {
 public:
  WindowImpl(SimPlatform::Impl& impl, const platform::WindowDesign& design, WindowImpl* owner)
      : impl_(impl),
        id_(impl.nextId++),
        name_(design.name),
        kind_(design.kind),
        title_(design.title),
        clientSize_(design.clientSize),
        background_(design.background),
        font_(design.font),
        owner_(owner) {
    geometry_ = kind_ == WindowKind::Main
                    ? Rect{0, 0, impl.opts.screen.w, impl.opts.screen.h}
                    : Rect{0, 0, clientSize_.w, clientSize_.h};
    impl.windowsById[id_] = this;
    impl.windowsByName[name_] = this;
    if (kind_ == WindowKind::Main && !impl.mainWindow) impl.mainWindow = this;
  }
  ~WindowImpl() override {
    impl_.windowDestroyed(this);
    controls_.clear();
  }

  std::uint64_t id() const { return id_; }
  const std::string& name() const override { return name_; }
  WindowKind kind() const override { return kind_; }
  const std::string& title() const override { return title_; }
  platform::Window* owner() const override { return owner_; }
  WindowImpl* ownerImpl() const { return owner_; }
  Size clientSize() const override { return clientSize_; }
  Rgb background() const override { return background_; }
  Font font() const override { return font_; }
  platform::Control* focusedControl() const override { return focus; }
  bool inModalLoop() const override { return layer != nullptr; }

  platform::Control& add(ControlKind kind, const std::string& name, Rect rect,
                         const platform::ControlStyle& style, platform::Control* parent) override {
    ControlImpl* p = nullptr;
    if (parent) {
      p = dynamic_cast<ControlImpl*>(parent);
      if (!p || &p->windowImpl() != this)
        throw std::invalid_argument("parent of " + name + " is not a control of " + name_);
    }
    controls_.push_back(std::make_unique<ControlImpl>(impl_, *this, p, kind, name, rect, style));
    ControlImpl* c = controls_.back().get();
    if (p) p->children.push_back(c);
    else top_.push_back(c);
    byName_[name] = c;
    return *c;
  }
  platform::Control* find(const std::string& name) override { return findImpl(name); }
  ControlImpl* findImpl(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
  }

  void setGeometry(Rect rect) override { geometry_ = rect; }
  Rect geometry() const override { return geometry_; }
  void centerOn(const platform::Window* other) override {
    const Rect r = other ? other->geometry() : Rect{0, 0, impl_.opts.screen.w, impl_.opts.screen.h};
    geometry_.x = r.x + (r.w - geometry_.w) / 2;
    geometry_.y = r.y + (r.h - geometry_.h) / 2;
  }
  void setBackground(Rgb color) override { background_ = color; }
  void setFont(const Font& font) override { font_ = font; }

  void show() override {
    visible_ = true;
    impl_.windowShown(this);
  }
  void hide() override {
    visible_ = false;
    if (layer) layer->ended = true;
    impl_.activateNext();
  }
  bool visible() const override { return visible_; }
  void showModal() override { impl_.runModal(this); }
  void setEnabled(bool enabled) override { enabled_ = enabled; }
  bool enabled() const override { return enabled_; }
  // Without a handler the window hides; the main window's close ends the program.
  void close() override {
    if (onCloseRequest) {
      auto handler = onCloseRequest;  // it may destroy this window
      handler();
      return;
    }
    hide();
    if (kind_ == WindowKind::Main) impl_.endProgram(0);
  }

  // Topmost first is the last added.
  const std::vector<ControlImpl*>& topControls() const { return top_; }
  void markVisible() { visible_ = true; }

  ControlImpl* focus = nullptr;
  Layer* layer = nullptr;

 private:
  SimPlatform::Impl& impl_;
  std::uint64_t id_;
  std::string name_;
  WindowKind kind_;
  std::string title_;
  Size clientSize_;
  Rect geometry_;
  Rgb background_;
  Font font_;
  WindowImpl* owner_;
  bool visible_ = false;
  bool enabled_ = true;
  std::vector<std::unique_ptr<ControlImpl>> controls_;
  std::vector<ControlImpl*> top_;
  std::unordered_map<std::string, ControlImpl*> byName_;
};

// ---------------------------------------------------------------- control bodies

ControlImpl::ControlImpl(SimPlatform::Impl& impl, WindowImpl& window, ControlImpl* parent,
                         ControlKind kind, std::string name, Rect rect,
                         const platform::ControlStyle& style)
    : impl_(impl),
      window_(window),
      parent_(parent),
      id_(impl.nextId++),
      kind_(kind),
      name_(std::move(name)),
      qualified_(window.name() + "." + name_),
      rect_(rect),
      font_(style.font),
      background_(style.background),
      foreground_(style.foreground),
      align_(style.align),
      border_(style.border) {
  impl.controlsById[id_] = this;
  if (kind_ == ControlKind::SurfaceView) {
    surface_ = std::make_unique<raster::RasterSurface>(Size{rect.w, rect.h});
    shown_ = surface_->image();
    shownSince_ = impl.now;
    watchSurface();
  }
}

void ControlImpl::watchSurface() {
  surface_->onChanged = [this] {
    if (dirty_) return;
    dirty_ = true;
    impl_.dirtyViews.push_back(id_);
  };
}

void SimPlatform::Impl::present() {
  for (std::uint64_t id : dirtyViews)
    if (ControlImpl* c = control(id)) c->present(now);
  dirtyViews.clear();
}

void ControlImpl::present(std::int64_t t) {
  if (!dirty_) return;
  dirty_ = false;
  // Shares the pixels until the game draws again (copy on write).
  shown_ = surface_->image();
  shownSince_ = t;
  if (recording_)
    record_.push_back({t, std::make_shared<raster::RasterPicture>(shown_)});
}

platform::Window& ControlImpl::window() const { return window_; }

void ControlImpl::setGeometry(Rect rect) {
  const bool resized = rect.w != rect_.w || rect.h != rect_.h;
  rect_ = rect;
  if (resized && surface_) {
    // Same object, so that pointers the program holds stay valid.
    raster::RasterSurface fresh(Size{rect.w, rect.h});
    fresh.drawSurface(*surface_, 0, 0);
    fresh.setPen(surface_->penWidth(), surface_->penColor());
    *surface_ = std::move(fresh);
    watchSurface();
    surface_->onChanged();
  }
}

void ControlImpl::dropFocusIfInside() {
  if (window_.focus && window_.focus->isDescendantOf(this)) window_.focus = nullptr;
}

void ControlImpl::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (enabled) return;
  dropFocusIfInside();
  impl_.releaseGrabs(this);
}

void ControlImpl::setVisible(bool visible) {
  visible_ = visible;
  if (visible) return;
  dropFocusIfInside();
  impl_.releaseGrabs(this);
}

bool ControlImpl::shownAndEnabled() const {
  for (auto* c = this; c; c = c->parent_)
    if (!c->visible_ || !c->enabled_) return false;
  return true;
}

const char* ControlImpl::whyUnreachable() const {
  for (auto* c = this; c; c = c->parent_) {
    if (!c->visible_) return c == this ? "hidden" : "inside a hidden parent";
    if (!c->enabled_) return c == this ? "disabled" : "inside a disabled parent";
  }
  if (!window_.visible()) return "its window is hidden";
  if (!window_.enabled()) return "its window is disabled";
  return impl_.blockedBy(&window_);
}

void ControlImpl::setText(const std::string& utf8) {
  if (kind_ == ControlKind::TextBox) {
    // A line edit cuts to its limit, puts the caret at the end and runs its
    // validator, the input filter, on what the program set too.
    std::u32string t = toU32(utf8);
    if (static_cast<int>(t.size()) > maxLength_) t.resize(maxLength_);
    const int end = static_cast<int>(t.size());
    applyEdit(std::move(t), end);
    return;
  }
  text_ = utf8;
  if (kind_ == ControlKind::TextArea) scroll_ = 0;
}

void ControlImpl::setFocus() {
  if (!shownAndEnabled()) return;
  window_.focus = this;
}

bool ControlImpl::hasFocus() const {
  return window_.focus == this && impl_.active == &window_ && shownAndEnabled() &&
         window_.visible();
}

void ControlImpl::setMaxLength(int length) {
  maxLength_ = length > 0 ? std::min(length, kLineEditMaxLength) : kLineEditMaxLength;
  if (static_cast<int>(toU32(text_).size()) > maxLength_) setText(text_);
}

void ControlImpl::setScrollPosition(int line) {
  const int lines = static_cast<int>(std::count(text_.begin(), text_.end(), '\n')) + 1;
  scroll_ = std::clamp(line, 0, std::max(0, lines - 1));
}

void ControlImpl::setLine(Point from, Point to, Rgb color) {
  from_ = from;
  to_ = to;
  lineColor_ = color;
  rect_ = {std::min(from.x, to.x), std::min(from.y, to.y), std::abs(to.x - from.x) + 1,
           std::abs(to.y - from.y) + 1};
}

std::optional<Rgb> ControlImpl::own(int x, int y) const {
  switch (kind_) {
    case ControlKind::SurfaceView:
      if (x < shown_.width() && y < shown_.height()) return shown_.pixel(x, y) & 0xffffffu;
      return 0;
    case ControlKind::PictureBox:
    case ControlKind::PictureToggle:
      if (picture_) {
        const Size s = picture_->size();
        if (x < s.w && y < s.h) return picture_->pixel(x, y);
      }
      return kind_ == ControlKind::PictureToggle ? background_.value_or(kButtonFace) : background_;
    case ControlKind::Button:
    case ControlKind::ToggleButton:
      return background_.value_or(kButtonFace);
    case ControlKind::TextBox:
    case ControlKind::TextArea:
      return background_.value_or(kEditBackground);
    case ControlKind::Label:
    case ControlKind::Frame:
      return background_;
    case ControlKind::Line:
      return std::nullopt;
  }
  return std::nullopt;
}

// What covers (x, y) among these controls (topmost last), looking only at
// those below `below` when it is one of them; nothing if all are transparent.
std::optional<Rgb> ControlImpl::seenAmong(const std::vector<ControlImpl*>& list,
                                          const ControlImpl* below, int x, int y) {
  auto it = list.rbegin();
  if (below) {
    it = std::find(list.rbegin(), list.rend(), below);
    if (it != list.rend()) ++it;
  }
  for (; it != list.rend(); ++it) {
    const ControlImpl* c = *it;
    if (!c->visible_) continue;
    if (c->kind_ == ControlKind::Line) {
      if (onSegment(c->from_, c->to_, x, y)) return c->lineColor_;
      continue;
    }
    const Rect& r = c->rect_;
    if (x < r.x || y < r.y || x >= r.x + r.w || y >= r.y + r.h) continue;
    if (auto v = c->seenAmong(c->children, nullptr, x - r.x, y - r.y)) return v;
    if (auto v = c->own(x - r.x, y - r.y)) return v;
  }
  return std::nullopt;
}

Rgb ControlImpl::visiblePixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= rect_.w || y >= rect_.h) return 0;
  if (auto v = seenAmong(children, nullptr, x, y)) return *v;
  if (auto v = own(x, y)) return *v;
  // Transparent here: what lies behind, below this control in its parents.
  const ControlImpl* child = this;
  int px = x + rect_.x, py = y + rect_.y;
  for (const ControlImpl* p = parent_; p; child = p, p = p->parent_) {
    if (auto v = seenAmong(p->children, child, px, py)) return *v;
    if (auto v = p->own(px, py)) return *v;
    px += p->rect_.x;
    py += p->rect_.y;
  }
  if (auto v = seenAmong(window_.topControls(), child, px, py)) return *v;
  return window_.background();
}

void ControlImpl::applyEdit(std::u32string text, int caret) {
  if (filter_) {
    std::string t = toUtf8(text);
    t = filter_(t, caret);
    text = toU32(t);
  }
  if (static_cast<int>(text.size()) > maxLength_) text.resize(maxLength_);
  caret = std::clamp(caret, 0, static_cast<int>(text.size()));
  std::string kept = toUtf8(text);
  const bool changed = kept != text_;
  text_ = std::move(kept);
  caret_ = caret;
  if (changed) impl_.call(onTextChanged);
}

void ControlImpl::insert(const std::u32string& piece) {
  std::u32string t = toU32(text_);
  const int room = maxLength_ - static_cast<int>(t.size());
  if (room <= 0 || piece.empty()) return;
  const std::u32string fits = piece.substr(0, static_cast<std::size_t>(room));
  const int at = std::clamp(caret_, 0, static_cast<int>(t.size()));
  t.insert(static_cast<std::size_t>(at), fits);
  applyEdit(std::move(t), at + static_cast<int>(fits.size()));
}

void ControlImpl::editKey(int code) {
  std::u32string t = toU32(text_);
  const int len = static_cast<int>(t.size());
  const int at = std::clamp(caret_, 0, len);
  switch (code) {
    case 8:  // Backspace
      if (at > 0) {
        t.erase(static_cast<std::size_t>(at - 1), 1);
        applyEdit(std::move(t), at - 1);
      }
      break;
    case 46:  // Delete
      if (at < len) {
        t.erase(static_cast<std::size_t>(at), 1);
        applyEdit(std::move(t), at);
      }
      break;
    case 36:  // Home
      caret_ = 0;
      break;
    case 35:  // End
      caret_ = len;
      break;
    case 37:  // Left
      caret_ = std::max(0, at - 1);
      break;
    case 39:  // Right
      caret_ = std::min(len, at + 1);
      break;
    default:
      break;
  }
}

// ==================================================================== timers

class TimerImpl final : public platform::Timer {
 public:
  TimerImpl(SimPlatform::Impl& impl, const std::string& name, int interval)
      : impl_(impl), core_(std::make_shared<TimerCore>()) {
    core_->owner = this;
    core_->name = name;
    core_->interval = interval;
    impl.timersByName[name] = core_.get();
  }
  ~TimerImpl() override {
    stop();
    core_->owner = nullptr;
    auto it = impl_.timersByName.find(core_->name);
    if (it != impl_.timersByName.end() && it->second == core_.get()) impl_.timersByName.erase(it);
  }
  void setInterval(int ms) override {
    core_->interval = ms;
    if (core_->running) impl_.arm(*core_, core_);
  }
  int interval() const override { return core_->interval; }
  void start() override {
    if (core_->running) return;
    core_->running = true;
    ++impl_.runningTimers;
    impl_.arm(*core_, core_);
  }
  void stop() override {
    if (!core_->running) return;
    core_->running = false;
    ++core_->gen;
    --impl_.runningTimers;
  }
  bool running() const override { return core_->running; }

 private:
  SimPlatform::Impl& impl_;
  std::shared_ptr<TimerCore> core_;
};

// ==================================================================== audio, files

bool SimAudio::prepare(int slot, const Bytes& wave) {
  if (failing.count(slot)) return false;
  const auto length = waveDuration(wave);
  if (!length) return false;
  prepared[slot] = *length;
  return true;
}

void SimAudio::play(int slot, bool loop) {
  auto it = prepared.find(slot);
  if (it == prepared.end()) return;
  playing = slot;
  looping = loop;
  playingUntil = impl_.now + it->second;
  impl_.sounds.push_back({loop ? SimPlatform::SoundOp::Loop : SimPlatform::SoundOp::Play, slot,
                          impl_.now});
}

void SimAudio::stop() {
  playing.reset();
  impl_.sounds.push_back({SimPlatform::SoundOp::Stop, 0, impl_.now});
}

void SimAudio::release() {
  playing.reset();
  prepared.clear();
  ++releases;
}

void SimFiles::log(Op op, const std::string& path, const std::string& error) {
  calls.push_back({op, path, error, impl_.now});
}

// ==================================================================== Impl bodies

SimPlatform::Impl::Impl(Options o) : opts(std::move(o)), rng(opts.seed) {
  ensureApplication();
  raster::installFontSubstitutions();
  if (opts.folder.empty()) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tomiro-sim-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    ownFolder = pattern;
    folder = pattern;
  } else {
    folder = opts.folder;
  }
  if (folder.empty() || folder.back() != '/') folder += '/';
  dataFolder = opts.dataFolder;
  if (!dataFolder.empty() && dataFolder.back() != '/') dataFolder += '/';
}

SimPlatform::Impl::~Impl() {
  std::error_code ignored;
  if (!ownFolder.empty()) std::filesystem::remove_all(ownFolder, ignored);
  if (!ownDataRoot.empty()) std::filesystem::remove_all(ownDataRoot, ignored);
}

void SimPlatform::Impl::serveDue() {
  // Entries scheduled during this pass (a timer's next tick, a posted
  // activation) wait for the next pump, as in one pass of an event loop.
  const std::uint64_t passStart = seq;
  std::vector<Entry> deferred;
  while (!closing && !queue.empty() && queue.top().time <= now) {
    Entry e = queue.top();
    queue.pop();
    if (stale(e)) continue;
    if (e.seq >= passStart) {
      deferred.push_back(std::move(e));
      continue;
    }
    // Nested pumps inside the handler must see the deferred entries.
    for (auto& d : deferred) queue.push(std::move(d));
    deferred.clear();
    dispatch(e);
  }
  for (auto& d : deferred) queue.push(std::move(d));
}

void SimPlatform::Impl::dispatch(const Entry& e) {
  switch (e.kind) {
    case Entry::Script:
      serveScript(e.ref);
      break;
    case Entry::Tick:
      tick(e.timer);
      break;
    case Entry::Activate: {
      WindowImpl* w = window(e.ref);
      if (w && w == active) call(w->onActivate);
      break;
    }
  }
}

void SimPlatform::Impl::tick(const std::shared_ptr<TimerCore>& core) {
  // As Qt's precise timers: the next tick is set before the handler runs.
  const int p = core->interval;
  if (p <= 0) return;
  std::int64_t next = core->due + p;
  if (next <= now) next = now + p;
  schedule(*core, core, next);
  if (core->inHandler) return;  // never inside its own handler
  auto handler = core->owner->onTick;
  if (!handler) return;
  core->inHandler = true;
  guarded(handler);
  core->inHandler = false;
}

void SimPlatform::Impl::serveScript(std::uint64_t index) {
  ScriptItem item = std::move(script[index]);
  --pendingScript;
  lastScriptServed = now;
  switch (item.type) {
    case ScriptItem::Down:
      mouseDown(item);
      break;
    case ScriptItem::Up:
      mouseUp(item);
      break;
    case ScriptItem::Key:
      keyPress(item.key, "key");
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
    case ScriptItem::Action:
      if (item.action) guarded(item.action);
      break;
  }
}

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
  if (!c) return drop(what + ": no such control");
  if (const char* why = c->whyUnreachable()) return drop(what + ": " + why);
  grabs[static_cast<int>(item.button)] = c->id();
  if (c->takesClickFocus()) c->windowImpl().focus = c;
  call(c->onMouseDown, item.button);
}

void SimPlatform::Impl::mouseUp(const ScriptItem& item) {
  const std::string what = std::string(buttonName(item.button)) + " up on " + item.target;
  auto& grab = grabs[static_cast<int>(item.button)];
  const std::uint64_t id = grab;
  grab = 0;
  ControlImpl* c = control(id);
  if (!c) return drop(what + ": no press reached a control before");
  if (const char* why = c->whyUnreachable()) return drop(what + ": the pressed control is " + why);
  const bool click = item.button == MouseButton::Left && resolve(item.target) == c;
  call(c->onMouseUp, item.button);
  if (!click || closing) return;
  c = control(id);
  if (c && c->reachable()) clickControl(c);
}

// As a button's own click: a picture toggle flips first (the prompt, a push
// button that shows a pressed state, only when the program says so).
void SimPlatform::Impl::clickControl(ControlImpl* c) {
  if (c->kind() == ControlKind::PictureToggle) c->setChecked(!c->checked());
  call(c->onClick);
}

void SimPlatform::Impl::releaseGrabs(const ControlImpl* c) {
  for (auto& g : grabs) {
    const ControlImpl* held = control(g);
    if (held && held->isDescendantOf(c)) g = 0;
  }
}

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

void SimPlatform::Impl::keyPress(int code, const char* what) {
  WindowImpl* w = active;
  const std::string desc = std::string(what) + " " + std::to_string(code);
  if (!w) return drop(desc + ": no active window");
  if (!w->visible() || !w->enabled()) return drop(desc + ": " + w->name() + " takes no input");
  if (code == 0) return;  // a key without a number reaches no handler
  const std::uint64_t wid = w->id();
  call(w->onKeyDown, code);
  if (closing) return;
  w = window(wid);
  if (!w || w != active) return;
  ControlImpl* f = w->focus;
  if (!f || !f->reachable()) return;
  const std::uint64_t fid = f->id();
  call(f->onKeyDown, code);
  if (closing) return;
  f = control(fid);
  if (!f || !f->reachable()) return;
  if (f->kind() == ControlKind::TextBox) return f->editKey(code);
  // Space presses the focused button; Enter too in a dialog, where every
  // push button is a default button while it has the focus.
  const bool enterPresses = code == platform::kKeyEnter && w->kind() != WindowKind::Main &&
                            f->kind() != ControlKind::PictureToggle;
  if (f->isPushKind() && (code == 32 || enterPresses)) clickControl(f);
}

namespace {
// Key numbers as the Qt side reports them for typed characters.
int keyCodeOf(char32_t ch) {
  if (ch >= U'a' && ch <= U'z') return static_cast<int>(ch - U'a' + U'A');
  if ((ch >= U'A' && ch <= U'Z') || (ch >= U'0' && ch <= U'9') || ch == U' ')
    return static_cast<int>(ch);
  switch (ch) {
    case U'\r':
    case U'\n':
      return platform::kKeyEnter;
    case U'\b':
      return 8;
    case U'\t':
      return 9;
    case U',':
      return 188;
    case U'-':
      return 189;
    case U'.':
      return 190;
    case U'/':
      return 191;
    default:
      return 0;
  }
}
}  // namespace

void SimPlatform::Impl::typeText(const std::string& text) {
  for (char32_t ch : toU32(text)) {
    if (closing) return;
    const std::string piece = toUtf8(std::u32string(1, ch));
    if (!active) {
      drop("typed " + piece + ": no active window");
      continue;
    }
    const int code = keyCodeOf(ch);
    keyPress(code, "typed key");
    // Enter, Backspace and Tab are keys only.
    if (closing || code == platform::kKeyEnter || code == 8 || code == 9) continue;
    if (ControlImpl* f = focusedTextBox(("typed " + piece).c_str())) f->insert(std::u32string(1, ch));
  }
}

void SimPlatform::Impl::pasteText(const std::string& text) {
  if (ControlImpl* f = focusedTextBox(("pasted " + text).c_str())) f->insert(toU32(text));
}

void SimPlatform::Impl::closeRequest(const std::string& name) {
  auto it = windowsByName.find(name);
  const std::string what = "close request for " + name;
  if (it == windowsByName.end()) return drop(what + ": no such window");
  WindowImpl* w = it->second;
  if (!w->visible()) return drop(what + ": it is hidden");
  if (const char* why = blockedBy(w)) return drop(what + ": " + why);
  if (w->onCloseRequest) return call(w->onCloseRequest);
  // Without a handler only the main window closes, and that ends the program.
  if (w->kind() == WindowKind::Main) return endProgram(0);
  drop(what + ": the window has no close handler");
}

const char* SimPlatform::Impl::blockedBy(const WindowImpl* w) const {
  const Layer* top = topLayer();
  if (!top) return nullptr;
  if (!top->window) return "under a message box";
  for (const WindowImpl* o = w; o; o = o->ownerImpl())
    if (o == top->window) return nullptr;
  return "under a modal window";
}

void SimPlatform::Impl::activate(WindowImpl* w) {
  if (w == active) return;
  active = w;
  // Delivered at the next pump, like the window system's activation event.
  if (w) push(now, Entry::Activate, w->id());
}

void SimPlatform::Impl::activateNext() {
  if (const Layer* top = topLayer()) return activate(top->window);
  if (mainWindow && mainWindow->visible()) return activate(mainWindow);
  if (active && !active->visible()) activate(nullptr);
}

void SimPlatform::Impl::windowShown(WindowImpl* w) {
  if (!blockedBy(w)) activate(w);
}

void SimPlatform::Impl::windowDestroyed(WindowImpl* w) {
  if (w->layer) {
    w->layer->ended = true;
    w->layer->window = nullptr;
    w->layer = nullptr;
  }
  for (auto& g : grabs) {
    ControlImpl* c = control(g);
    if (c && &c->windowImpl() == w) g = 0;
  }
  windowsById.erase(w->id());
  auto it = windowsByName.find(w->name());
  if (it != windowsByName.end() && it->second == w) windowsByName.erase(it);
  if (active == w) active = nullptr;
  const bool wasMain = mainWindow == w;
  if (wasMain) mainWindow = nullptr;
  activateNext();
  // The main window gone is the program gone.
  if (wasMain) endProgram(0);
}

std::string SimPlatform::Impl::describeWait(const Layer& layer) const {
  std::string what = layer.window ? layer.window->name() + " is shown modally" : "a message box";
  what += " at t=" + std::to_string(now);
  if (pendingScript > 0) return what;
  if (runningTimers == 0) return what + " with nothing scripted and no timer running";
  std::string names;
  for (const auto& [name, core] : timersByName)
    if (core->running) names += (names.empty() ? "" : ", ") + name;
  return what + " with nothing scripted; only timers (" + names + ") ran for " +
         std::to_string(opts.modalIdleLimit) + " ms";
}

void SimPlatform::Impl::runModal(WindowImpl* w) {
  if (closing) throw Closing{};
  if (w->layer) return;  // already in its loop
  Layer layer{w, false, now};
  w->layer = &layer;
  layers.push_back(&layer);
  ++modalCounts[w->name()];
  struct Pop {
    Impl& impl;
    Layer& layer;
    ~Pop() {
      std::erase(impl.layers, &layer);
      if (layer.window) layer.window->layer = nullptr;
      impl.activateNext();
    }
  } pop{*this, layer};
  w->markVisible();
  activate(w);
  while (true) {
    if (closing) throw Closing{};
    if (layer.ended) return;
    serveDue();
    if (closing) throw Closing{};
    present();
    if (layer.ended) return;
    dropStaleTop();
    if (queue.empty()) throw Stalled{describeWait(layer)};
    const std::int64_t next = queue.top().time;
    if (next <= now) continue;
    const std::int64_t idleSince = std::max(layer.since, lastScriptServed);
    if (pendingScript == 0 && next - idleSince > opts.modalIdleLimit)
      throw Stalled{describeWait(layer)};
    now = next;
  }
}

void SimPlatform::Impl::runMessageBox(const std::string& text, const std::string& title,
                                      Icon icon) {
  if (closing) throw Closing{};
  messages.push_back({text, title.empty() ? raster::kProgramTitle : title, icon, now});
  Layer layer{nullptr, false, now};
  layers.push_back(&layer);
  struct Pop {
    Impl& impl;
    Layer& layer;
    ~Pop() {
      std::erase(impl.layers, &layer);
      impl.activateNext();
    }
  } pop{*this, layer};
  activate(nullptr);
  const std::int64_t end = now + std::max(0, opts.messageBoxDelay);
  while (true) {
    if (closing) throw Closing{};
    serveDue();
    if (closing) throw Closing{};
    present();
    dropStaleTop();
    if (!queue.empty() && queue.top().time <= now) continue;
    // Input scripted for the moment OK is pressed goes to the program.
    if (!queue.empty() && queue.top().time < end) {
      now = queue.top().time;
      continue;
    }
    now = std::max(now, end);
    return;
  }
}

// ==================================================================== SimPlatform

SimPlatform::SimPlatform(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

SimPlatform::~SimPlatform() = default;

std::int64_t SimPlatform::now() const { return impl_->now; }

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
  mouseDown(t, control, button);
  mouseUp(t, control, button);
}

void SimPlatform::key(std::int64_t t, int keyCode) {
  ScriptItem item;
  item.type = ScriptItem::Key;
  item.key = keyCode;
  impl_->addScript(t, std::move(item));
}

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

void SimPlatform::at(std::int64_t t, std::function<void()> action) {
  ScriptItem item;
  item.type = ScriptItem::Action;
  item.action = std::move(action);
  impl_->addScript(t, std::move(item));
}

namespace {
// The run loops are the outermost event loop: they cannot nest.
struct RunGuard {
  explicit RunGuard(bool& flag) : flag_(flag) {
    if (flag_) throw std::logic_error("the simulation's run loop was entered from a handler");
    flag_ = true;
  }
  ~RunGuard() { flag_ = false; }
  bool& flag_;
};
}  // namespace

void SimPlatform::start(const std::function<void()>& entry) {
  RunGuard guard(impl_->inRun);
  if (entry && !impl_->closing) guarded(entry);
  if (!impl_->closing) impl_->present();
}

void SimPlatform::runUntil(std::int64_t t) {
  RunGuard guard(impl_->inRun);
  Impl& m = *impl_;
  while (!m.closing) {
    m.serveDue();
    if (m.closing) break;
    m.present();
    m.dropStaleTop();
    if (m.queue.empty()) break;
    const std::int64_t next = m.queue.top().time;
    if (next > t) break;
    m.now = std::max(m.now, next);
  }
  m.now = std::max(m.now, t);
}

bool SimPlatform::runScript(std::int64_t limit) {
  RunGuard guard(impl_->inRun);
  Impl& m = *impl_;
  while (!m.closing && m.pendingScript > 0) {
    m.serveDue();
    if (!m.closing) m.present();
    if (m.closing || m.pendingScript == 0) break;
    m.dropStaleTop();
    if (m.queue.empty()) break;
    const std::int64_t next = m.queue.top().time;
    if (next > limit) {
      m.now = std::max(m.now, limit);
      return false;
    }
    m.now = std::max(m.now, next);
  }
  return true;
}

std::size_t SimPlatform::pendingScript() const { return impl_->pendingScript; }

namespace {
ControlImpl& surfaceView(const SimPlatform::Impl& m, const std::string& view) {
  ControlImpl* c = m.resolve(view);
  if (c == nullptr || c->kind() != ControlKind::SurfaceView)
    throw std::invalid_argument("no surface view named " + view);
  return *c;
}
}  // namespace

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

const std::vector<SimPlatform::SoundRecord>& SimPlatform::sounds() const { return impl_->sounds; }

void SimPlatform::failSoundSlot(int slot) { impl_->audio.failing.insert(slot); }

std::vector<int> SimPlatform::preparedSounds() const {
  std::vector<int> result;
  for (const auto& [slot, length] : impl_->audio.prepared) result.push_back(slot);
  return result;
}

std::optional<int> SimPlatform::playingSound() const {
  const SimAudio& a = impl_->audio;
  if (!a.playing) return std::nullopt;
  if (!a.looping && impl_->now >= a.playingUntil) return std::nullopt;
  return a.playing;
}

int SimPlatform::soundReleases() const { return impl_->audio.releases; }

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

platform::Timer* SimPlatform::timer(const std::string& name) const {
  auto it = impl_->timersByName.find(name);
  return it == impl_->timersByName.end() ? nullptr : it->second->owner;
}

SimWindow* SimPlatform::activeWindow() const { return impl_->active; }

int SimPlatform::modalCount(const std::string& window) const {
  auto it = impl_->modalCounts.find(window);
  return it == impl_->modalCounts.end() ? 0 : it->second;
}

std::optional<int> SimPlatform::exitStatus() const { return impl_->exitStatus; }

void SimPlatform::queueRandom(const std::vector<double>& values) {
  impl_->queuedRandom.insert(impl_->queuedRandom.end(), values.begin(), values.end());
}

void SimPlatform::failFileOperation(FileOp op, int nth, std::string description) {
  if (nth < 1) throw std::invalid_argument("failFileOperation: nth counts from 1");
  impl_->files.faults.push_back({op, nth, std::move(description)});
}

const std::vector<SimPlatform::FileCall>& SimPlatform::fileCalls() const {
  return impl_->files.calls;
}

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

platform::PictureRef SimPlatform::picture(const std::string& name) {
  // Pictures never change: decoded once per process, shared by every
  // simulation (a test suite boots the game hundreds of times).
  static std::mutex mutex;
  static std::unordered_map<std::string, PictureRef> cache;
  std::lock_guard lock(mutex);
  auto [it, fresh] = cache.try_emplace(name);
  if (fresh) it->second = raster::loadPicture(name);
  return it->second;
}

std::optional<platform::Bytes> SimPlatform::resource(const std::string& type, int id) {
  return raster::loadResource(type, id);
}

void SimPlatform::pumpEvents() {
  if (impl_->closing) throw Closing{};
  impl_->serveDue();
  if (impl_->closing) throw Closing{};
  impl_->present();
}

void SimPlatform::sleep(int ms) {
  if (ms <= 0) return;
  impl_->present();
  impl_->now += ms;
}

platform::Size SimPlatform::screenSize() { return impl_->opts.screen; }

int SimPlatform::screenDpi() { return impl_->opts.dpi; }

int SimPlatform::colorDepth() { return impl_->opts.depth; }

bool SimPlatform::acquireSingleInstance() { return !impl_->opts.otherCopyRunning; }

void SimPlatform::messageBox(const std::string& text, const std::string& title, Icon icon) {
  impl_->runMessageBox(text, title, icon);
}

platform::Audio& SimPlatform::audio() { return impl_->audio; }

platform::FileSystem& SimPlatform::files() { return impl_->files; }

std::string SimPlatform::programFolder() { return impl_->folder; }

std::string SimPlatform::userDataFolder() {
  if (impl_->dataFolder.empty()) {
    // Most games never ask: the temporary folder is made only for those that do.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tomiro-sim-data-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    impl_->ownDataRoot = pattern;
    impl_->dataFolder = pattern + "/tomiro/";
  }
  return impl_->dataFolder;
}

std::string SimPlatform::fromCodePage932(const platform::Bytes& bytes) {
  return raster::fromCp932(bytes);
}

platform::Bytes SimPlatform::toCodePage932(const std::string& utf8) {
  return raster::toCp932(utf8);
}

double SimPlatform::random() {
  if (!impl_->queuedRandom.empty()) {
    const double v = impl_->queuedRandom.front();
    impl_->queuedRandom.pop_front();
    return v;
  }
  return impl_->rng.next();
}

void SimPlatform::reseedFromClock() {
  impl_->rng.seed(raster::mixSeed(impl_->opts.seed, static_cast<std::uint64_t>(impl_->now)));
}

void SimPlatform::quit(int status) { impl_->endProgram(status); }

bool SimPlatform::closing() const { return impl_->closing; }

}  // namespace tomiro::sim
