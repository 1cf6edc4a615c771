// A game with pauses, the sound off and a framed window, journaled and
// replayed: the pauses come back at the same frames, so the replay ends as
// the game did.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/game.h"
#include "platform/journal/format.h"
#include "platform/journal/journal_file.h"
#include "platform/journal/recorder.h"
#include "record/ranking_file.h"
#include "replay/replay.h"
#include "support/harness.h"
#include "replay/journaled_game.h"

namespace tomiro {
namespace {

using platform::Bytes;
using platform::MouseButton;
using testing::GameHarness;
using testing::journaled;

struct Played {
  Bytes journal;
  std::vector<std::string> log;
  int total = 0;
  int pauses = 0;
  std::string state;  // where the game stood before the record was opened
};

// Two casts, each paused in its swing, M and F11 on the way; then Esc and
// the farewell box.
Played playWithPauses() {
  Played out;
  {
    GameHarness h({.settings = {{"sound", "off"}}}, journaled(out.journal, false));
    h.newGame();
    auto countPause = [&] { out.pauses += h.game.desk.paused ? 1 : 0; };
    // Two casts spent as a player new to the rod spends them (the line
    // released in the back swing, then too late), each paused in its swing:
    // by P and a click, by another program's window, M and F11, and P. Each
    // pause holds from the end of the swing frame after the one it came in.
    struct Cast {
      int press;
      std::function<void(std::int64_t)> pause;
    };
    const Cast casts[] = {
        {300,
         [&](std::int64_t t) {
           h.sim.key(t + 50, 'P');
           h.sim.at(t + 700, countPause);
           h.sim.click(t + 1200, "Form1.picP");
         }},
        {1650,
         [&](std::int64_t t) {
           h.sim.deactivate(t + 1000);
           h.sim.key(t + 1500, 'M');
           h.sim.key(t + 1600, platform::kKeyF11);
           h.sim.at(t + 1700, countPause);
           h.sim.key(t + 2100, 'P');
         }},
    };
    for (const Cast& c : casts) {
      h.startCasting();
      const std::int64_t t = h.now() + 200;
      h.sim.click(t, "Form1.picP");
      c.pause(t);
      h.sim.mouseDown(t + c.press + 1000, "Form1.picP", MouseButton::Right);
      h.sim.mouseUp(t + c.press + 1200, "Form1.picP", MouseButton::Right);
      h.run(4000);
      h.clickPrompt();
      h.run(500);
    }
    h.sim.key(h.now(), 'P');  // between casts: nothing to pause
    h.sim.at(h.now() + 100, countPause);
    h.run(200);
    out.state = "prompt " + h.prompt() + ", casts " + std::to_string(h.game.st.CAST_NUM);
    testing::readTheRecordAndLeave(h, out.log, out.total);
  }
  return out;
}

TEST(ReplayedDesk, PausesSoundAndWindowReplayToTheSameLogAndTotal) {
  const Played game = playWithPauses();
  EXPECT_EQ(game.pauses, 2) << "a pause did not come, or one came between casts";
  ASSERT_EQ(game.log.size(), 2u) << game.state;
  sim::SimPlatform simulation(testing::suiteOptions());
  bool pausedAtEnd = true;
  const replay::Result r = replay::replayJournal(
      game.journal, simulation, {.atEnd = [&](Game& g) { pausedAtEnd = g.desk.paused; }});
  EXPECT_EQ(r.status, 0) << r.message;
  EXPECT_EQ(r.lines, game.log);
  EXPECT_EQ(r.total, game.total);
  EXPECT_FALSE(pausedAtEnd);
}

}  // namespace
}  // namespace tomiro
