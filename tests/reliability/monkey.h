// The monkey: random presses, releases, clicks, keys and typing on every
// control of the game on the simulation, over many games, with the game's
// invariants checked after every event. A failing session is saved with its
// seed, its starting ranking file and its event script, so it can be replayed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sim/sim_platform.h"

namespace tomiro {
class Game;
}

namespace tomiro::reliability {

// One scripted input, as the failure report and the replay file spell it.
struct MonkeyEvent {
  enum class Kind { Down, Up, Click, Key, KeyDown, KeyUp, KeyRepeat, Type, Paste, Close };
  std::int64_t time = 0;
  Kind kind = Kind::Click;
  std::string target;  // "Form1.picP"; the window for Close
  platform::MouseButton button = platform::MouseButton::Left;
  int key = 0;
  std::string text;  // Type and Paste, UTF-8

  // "1234 down Form1.picP L", "1234 keydown 90", "1234 type 616263" (text in hex).
  std::string line() const;
  static std::optional<MonkeyEvent> parse(const std::string& line);
};

struct MonkeyOptions {
  std::uint64_t seed = 1;
  long games = 100;
  // Where the ranking file lives across sessions; empty: a private folder.
  std::string folder;
  // Where a failing session is saved for replay; empty: the current folder.
  std::string failureDir;
  // A game that has not come back to "新規ゲーム？" this long after the
  // monkey started to steer it there is stuck.
  std::int64_t finishLimitMs = 30LL * 60 * 1000;
  // Called now and then with a line of progress.
  std::function<void(const std::string&)> progress;
  // For the monkey's own test: a failure once this many inputs were scripted.
  long plantFailureAt = 0;
};

struct MonkeyReport {
  long games = 0;          // games started with "新規ゲーム？"
  long gamesCompleted = 0;  // ... and brought back to "新規ゲーム？"
  long sessions = 0;       // starts of the program
  long exits = 0;          // ends of the program by Esc, 終了 or the window system
  long events = 0;         // scripted inputs
  long catches = 0;        // bass landed
  long registrations = 0;  // names registered into the ranking
  long lostLures = 0;
  long searches = 0;
  long helpPages = 0;
  long droppedInputs = 0;  // inputs that reached no control (modal windows, disabled)
  std::int64_t virtualMs = 0;
  double seconds = 0;      // wall time
  std::string failure;     // empty: every check held; else the whole report
  std::string failureState;  // the game at the failing check
  std::string failureDir;    // the saved session, for replayMonkey

  std::string summary() const;
};

MonkeyReport runMonkey(const MonkeyOptions& options);

// Replays a failing session saved by runMonkey (a folder with seed.txt,
// tomiro.dat and script.txt) with the same checks after every event, up to
// the step that failed.
struct ReplayResult {
  std::string failure;  // what failed, or empty
  std::string state;    // the game at the last step
};
ReplayResult replayMonkey(const std::string& dir);

// Every invariant the monkey checks, for a game booted in `folder`; empty
// when all hold. `gameStarted`: a game has been started since the start;
// `settled`: no procedure of the game is half done (no pump of it running),
// which adds the checks of the game's resting states.
std::vector<std::string> brokenInvariants(Game& g, sim::SimPlatform& sim,
                                          const std::string& folder, bool gameStarted,
                                          bool settled);

}  // namespace tomiro::reliability
