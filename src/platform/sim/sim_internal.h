// What the parts of the simulation share: its state (Impl) with the one
// queue of script entries, timer ticks and window activations, and timers.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <queue>
#include <string>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/delivery.h"
#include "platform/door.h"
#include "platform/raster/shared.h"
#include "platform/sim/sim_platform.h"
#include "platform/sim/sim_services.h"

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

// Calls a handler of the program: an ending program unwinds to here.
template <typename F>
void guarded(F&& f) {
  try {
    f();
  } catch (const Closing&) {
  }
}

// Text boxes count code points, as the Qt side does.
std::u32string toU32(const std::string& s);
std::string toUtf8(const std::u32string& s);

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
  std::uint64_t dueSeq = 0;  // orders ticks due at the same instant
  std::uint64_t gen = 0;  // bumped by every schedule and stop: older ticks are void
  std::int64_t left = -1;  // held: the time left to its next tick; -1 none
};

struct Layer {
  WindowImpl* window = nullptr;  // nullptr: a message box
  bool ended = false;
  std::int64_t since = 0;
};

struct Entry {
  // Close and Changed: what the game's own close() and setText raise,
  // reported at the next pump, never inside the call.
  enum Kind : std::uint8_t { Script, Tick, Activate, Terminate, Close, Changed };
  std::int64_t time = 0;
  std::uint64_t seq = 0;
  Kind kind = Script;
  std::uint64_t ref = 0;  // script index, timer generation, window or control id, or signal
  std::shared_ptr<TimerCore> timer;
};

struct Later {
  bool operator()(const Entry& a, const Entry& b) const {
    return a.time != b.time ? a.time > b.time : a.seq > b.seq;
  }
};

struct ScriptItem {
  enum Type { Down, Up, Key, KeyDown, KeyUp, KeyRepeat, Type, Paste, Close, Deactivate, Terminate, Action } type =
      Action;
  std::string target;
  MouseButton button = MouseButton::Left;
  int key = 0;
  std::string text;
  std::function<void()> action;
};

// What a journal asks of the simulation beyond the game's interface.
class SimDoor final : public platform::Door {
 public:
  explicit SimDoor(SimPlatform::Impl& impl) : impl_(impl) {}
  platform::Window* window(const std::string& name) override;
  platform::Timer* timer(const std::string& name) override;
  platform::Control* focused(platform::Window& window) override;
  void focusFirst(platform::Window& window) override;
  platform::InputFilter filter(platform::Control& control) override;
  void shutInput(bool shut) override { shut_ = shut; }
  bool shut() const { return shut_; }

 private:
  SimPlatform::Impl& impl_;
  bool shut_ = false;
};

struct SimPlatform::Impl {
  explicit Impl(Options o);
  ~Impl();

  Options opts;
  std::string lockPath;
  std::string folder;  // ends in '/'
  std::string ownFolder;
  std::string dataFolder;  // ends in '/'; made on first use unless given
  std::string ownDataRoot;
  // The data folder, made on the first question.
  const std::string& madeDataFolder();
  std::optional<std::string> setting(const std::string& key) const;
  std::shared_ptr<PictureCache> pictures;

  std::int64_t now = 0;
  std::uint64_t seq = 0;
  std::priority_queue<Entry, std::vector<Entry>, Later> queue;
  std::vector<ScriptItem> script;
  std::size_t pendingScript = 0;
  std::int64_t lastScriptServed = 0;
  int runningTimers = 0;
  bool inRun = false;
  bool timersHeld = false;
  std::unordered_set<TimerImpl*> timers;
  std::map<std::string, std::string> settings;
  bool settingsDamaged = false;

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
  std::unordered_map<int, std::uint64_t> heldKeys;  // window id of each held key's press
  bool focusMarks = false;  // a key pressed since the last mouse press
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

  // Hands an event to the game through the platform's one delivery path,
  // never once the program is ending; false when its object has no handler.
  SimDoor door{*this};
  template <typename T>
  bool deliver(T& target, const platform::Event& event) {
    if (closing) return platform::handlerFor(target, event) != nullptr;
    return platform::deliver(
        door, target, event, [&target]() -> const std::string& { return tapName(target); },
        asControl(target), [](const std::function<void()>& handler) { guarded(handler); });
  }

  static const std::string& tapName(const WindowImpl& w);
  static const std::string& tapName(const ControlImpl& c);
  static const std::string& tapName(const TimerImpl& t);
  static platform::Control* asControl(ControlImpl& c);
  static platform::Control* asControl(const WindowImpl&) { return nullptr; }
  static platform::Control* asControl(const TimerImpl&) { return nullptr; }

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
    core.dueSeq = seq;
    push(due, Entry::Tick, ++core.gen, shared);
  }
  // A timer without a positive interval is on but never ticks, as in Qt. A
  // held one waits with its whole interval.
  void arm(TimerCore& core, const std::shared_ptr<TimerCore>& shared) {
    ++core.gen;
    core.left = -1;
    if (!core.running || core.interval <= 0) return;
    if (!timersHeld) return schedule(core, shared, now + core.interval);
    core.left = core.interval;
    core.due = now + core.interval;
    core.dueSeq = seq++;
  }
  void holdTimers(bool held);
  void deactivate();
  void activated(std::uint64_t windowId);
  void closedByProgram(std::uint64_t windowId);

  // ---- script items
  void serveScript(std::uint64_t index);
  void drop(const std::string& what) { dropped.push_back({now, what}); }
  // quit(): the first status stands.
  void endProgram(int status) {
    if (closing) return;
    closing = true;
    exitStatus = status;
  }
  // The system asks the program to end: as quit(128 + signal). A save is
  // one call, so a request never comes in the middle of one.
  int endingSignal = 0;
  void terminate(int signal) {
    if (closing || signal == 0) return;
    endingSignal = signal;
    endProgram(128 + signal);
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
  // Whether the keyboard reaches this window now.
  bool hearsKeys(const WindowImpl* w) const;
  void keyDown(int code, const std::string& what, const std::u32string& text);
  void keyUp(int code, const std::string& what);
  void keyRepeat(int code);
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

class TimerImpl final : public platform::Timer {
 public:
  TimerImpl(SimPlatform::Impl& impl, const std::string& name, int interval)
      : impl_(impl), core_(std::make_shared<TimerCore>()) {
    core_->owner = this;
    core_->name = name;
    core_->interval = interval;
    impl.timersByName[name] = core_.get();
    impl.timers.insert(this);
  }
  ~TimerImpl() override {
    stop();
    impl_.timers.erase(this);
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
    core_->left = -1;
    --impl_.runningTimers;
  }
  bool running() const override { return core_->running; }
  const std::shared_ptr<TimerCore>& core() const { return core_; }

 private:
  SimPlatform::Impl& impl_;
  std::shared_ptr<TimerCore> core_;
};

}  // namespace tomiro::sim
