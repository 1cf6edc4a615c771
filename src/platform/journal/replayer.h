// The journal's playing side: a Platform that gives the game nothing but
// what a journal holds, each delivery in the frame it came in, on top of an
// inner platform that only shows (the simulation for `tomiro --replay`, the
// real window for --watch). It taps the inner platform's delivery path and
// keeps every event of its own from the game, and hands each recorded event
// to the inner platform's object of the recorded name. Where the game asks
// for something the journal does not hold next, the replay stops and says
// so (docs/journal.md).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/journal/file_calls.h"
#include "platform/journal/format.h"
#include "platform/platform.h"
#include "platform/raster/random.h"

namespace tomiro::journal {

class Replayer final : public platform::Platform {
 public:
  struct Options {
    // At the recorded pace, waiting on the inner platform between records;
    // dialogs take no input, Esc or a close request stops.
    bool watch = false;
    // This program's version; a journal of another build says so at a
    // departure. Empty: not compared.
    std::string gameVersion;
  };
  struct Outcome {
    // 0: the journal was consumed as the game did; 1: it is cut short or
    // damaged, or the game departed from it; 2: not a journal of this format.
    int status = 0;
    std::string message;  // why it is not 0, or what is worth knowing anyway
  };

  // `journal` must outlive the replayer; `inner` must have a door.
  Replayer(platform::Platform& inner, std::string_view journal, Options options);
  ~Replayer() override;
  Replayer(const Replayer&) = delete;
  Replayer& operator=(const Replayer&) = delete;

  bool readable() const { return readable_; }
  const Outcome& outcome() const { return outcome_; }
  // Runs `entry` (the game's start) as the first handler, then the main event
  // loop, until the game ends or the replay stops.
  const Outcome& run(const std::function<void()>& entry);
  // After each delivery and at each wait of the game's: what the game has
  // done so far can be read off its controls.
  std::function<void()> onStep;
  // The game's control of that name ("Form4.lblMSG"), if it has one now.
  platform::Control* control(const std::string& qualified);

  // ------------------------------------------------------------ Platform
  std::unique_ptr<platform::Window> createWindow(const platform::WindowDesign& design,
                                                 platform::Window* owner) override;
  std::unique_ptr<platform::Timer> createTimer(const std::string& name, int intervalMs) override {
    return inner_.createTimer(name, intervalMs);
  }
  std::unique_ptr<platform::Surface> createSurface(platform::Size size) override {
    return inner_.createSurface(size);
  }
  std::unique_ptr<platform::Surface> createPaletteSurface(
      platform::Size size, const std::vector<platform::Rgb>& colours) override {
    return inner_.createPaletteSurface(size, colours);
  }
  platform::PictureRef picture(const std::string& name) override { return inner_.picture(name); }
  void prefetchPictures(const std::vector<std::string>& names) override {
    inner_.prefetchPictures(names);
  }
  std::optional<platform::Bytes> resource(const std::string& type, int id) override {
    return inner_.resource(type, id);
  }
  void pumpEvents() override;
  void sleep(int ms) override;
  void messageBox(const std::string& text, const std::string& title, platform::Icon icon) override;
  platform::Audio& audio() override;
  platform::FileSystem& files() override { return files_; }
  void answer(platform::Question& question) override;
  std::string fromCodePage932(const platform::Bytes& bytes) override {
    return inner_.fromCodePage932(bytes);
  }
  platform::Bytes toCodePage932(const std::string& utf8) override {
    return inner_.toCodePage932(utf8);
  }
  double random() override;
  void reseedFromClock() override;
  void quit(int status) override;
  bool closing() const override { return inner_.closing(); }
  // Nothing is written in a replay.
  void keepSetting(const std::string&, const std::string&) override {}
  // A replayed timer ticks only when the journal says: nothing to hold.
  void holdTimers(bool) override {}

 private:
  // On the inner platform's delivery path and modal waits.
  class Tapping;

  // A key pressed in a frame: its window hears it first, then the control
  // that had the focus at the press, even when the window's handler has
  // moved the focus since (both platforms).
  struct Press {
    std::int64_t key = 0;
    std::string focused;  // qualified name; empty when no control had it
    bool controlHeard = false;
  };
  struct Frame {
    std::uint64_t id;
    std::string what;
    std::optional<Press> press = {};
  };
  class Opened;
  class Sound;

  // The next record that is not a Name, or nullptr when there is none.
  const Record* peek();
  Record take();
  std::string describe(const Record& record) const;
  std::string where() const;
  const std::string* nameOf(std::uint64_t object) const;
  // A Name read: false (and the records end) when the recorder could not have written it.
  bool named(const Record& name);
  // Whether the player could have sent `r` to `control`; why not otherwise.
  std::optional<std::string> unreachable(const Record& r, platform::Control& control,
                                         const std::string& name) const;
  void deliverTo(platform::Window& window, const Record& record, const std::string& name);
  void deliverTo(platform::Control& control, const Record& record, const std::string& name);
  void tick(const std::string& name, const Record& record);
  // The game waits in `window`, shown modally: the journal's records for
  // that frame, until a handler hides or destroys it.
  void modal(platform::Window& window);

  // Delivers what the journal holds for the innermost frame, in order.
  void serve();
  void deliver(const Record& record);
  void invoke(const std::function<void()>& handler);
  void pace(const Record& record);
  // At every wait: a journal with nothing more for the game ends the replay.
  void atWait();
  // After a wait that may return: the next record's frame must still come.
  void checkReachable();
  // A wait that cannot return on its own holds nothing for the next record.
  void blocked();
  void ended();
  // The machine's answer the game asks for next; nothing once stopped.
  std::optional<Record> nextAnswer(Kind kind, const std::string& asked);
  // Of a kind whose unchanged answer goes as Again: the last one of the kind.
  std::optional<Record> repeatedAnswer(Kind kind, std::uint64_t slot, const std::string& asked);
  // A question of the platform's, answered by its row of kAnswers.
  template <class Q>
  typename Q::Answer replayed(const Q& question);

  void stop(int status, std::string message);
  // The game did otherwise than the record `about` (the next one if none).
  void departure(const std::string& what, const Record* about = nullptr);
  void damaged(const std::string& why);

  platform::Platform& inner_;
  platform::Door& door_;
  Options options_;
  Decoder decoder_;
  bool readable_ = false;
  Outcome outcome_;
  bool stopped_ = false;
  std::optional<int> gameStatus_;

  std::optional<Record> pending_;
  std::size_t pendingNumber_ = 0;
  std::size_t lastNumber_ = 0;
  // By number: the recorder numbers each new name 1, 2, 3 … and names it
  // just before its first delivery, so the journal cannot make this grow
  // faster than the game accepts deliveries.
  std::vector<std::string> names_;
  std::unordered_set<std::string> named_;
  // Why the records cannot be read on (a Name out of the recorder's order).
  std::string readDamage_;
  bool lastWasName_ = false;
  std::unordered_map<std::uint64_t, Record> lastAnswers_;

  std::vector<Frame> frames_;
  std::optional<Press> mainLoopPress_;
  // The last key pressed in the innermost frame (the main loop's when none).
  std::optional<Press>& press() { return frames_.empty() ? mainLoopPress_ : frames_.back().press; }
  const std::optional<Press>& press() const {
    return frames_.empty() ? mainLoopPress_ : frames_.back().press;
  }
  std::uint64_t counter_ = 0;
  // What kind of window each name is, as the game made it.
  std::unordered_map<std::string, platform::WindowKind> windowKinds_;
  // Timers in their handler: none ticks inside its own, as on the platforms.
  std::unordered_set<std::string> ticking_;
  // Text boxes whose text the game changed, and windows the game closed, by
  // what the platform has still to report of it.
  std::unordered_map<std::string, int> owedChanges_;
  std::unordered_map<std::string, int> owedCloses_;
  bool settingText_ = false;  // the replay itself puts a player's text in a box

  PathKeys keys_;
  ReplayedFiles files_;
  std::unique_ptr<Sound> audio_;
  raster::UniformRandom random_;
  bool passedRandom_ = false;
  std::unique_ptr<Tapping> tapping_;

  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::int64_t skipped_ = 0;  // ms of long pauses --watch cut short
  // The inner platform is serving its own events (the viewer's), not
  // answering a call of the game's (a close() that asks the window itself).
  bool viewing_ = false;
  bool escape_ = false;
  // Serves the inner platform's events: the screen goes on, its input stops here.
  void showInner();
};

// How long --watch still waits for a record due `dueMs` after the run began,
// `elapsedMs` into the replay, of which `skippedMs` were cut from long
// pauses: never below 0, and a pause beyond kLongestPauseMs is cut to it
// (the cut added to `skippedMs`). Saturating for any times at all.
inline constexpr std::int64_t kLongestPauseMs = 60'000;
std::int64_t watchWait(std::int64_t dueMs, std::int64_t elapsedMs, std::int64_t& skippedMs);

}  // namespace tomiro::journal
