// A game with pauses, the sound off and a framed window, journaled and
// replayed: the pauses come back at the same frames, so the replay ends as
// the game did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game.h"
#include "platform/journal/format.h"
#include "platform/journal/journal_file.h"
#include "platform/journal/recorder.h"
#include "record/ranking_file.h"
#include "replay/replay.h"
#include "support/harness.h"

namespace tomiro {
namespace {

using platform::Bytes;
using platform::MouseButton;
using testing::GameHarness;

struct Played {
  Bytes journal;
  std::vector<std::string> log;
  int total = 0;
  int pauses = 0;
};

// Two casts with three pauses, M and F11 on the way; then Esc and the
// farewell box.
Played playWithPauses() {
  Played out;
  {
    GameHarness h({.settings = {{"sound", "off"}}}, [&out](sim::SimPlatform& s) {
      journal::Recorder::Options o;
      o.gameVersion = "test";
      o.clock = [&s] { return s.now(); };
      o.ownRandom = false;
      o.anchorName = record::kRankingFileName;
      auto recorder = std::make_unique<journal::Recorder>(s, o);
      journal::Recorder* r = recorder.get();
      return GameHarness::Wrapped{std::move(recorder), [r, &out](int status) {
                                    r->finish(status);
                                    std::string error;
                                    EXPECT_TRUE(journal::readJournalFile(r->path(), out.journal, error))
                                        << error;
                                  }};
    });
    h.newGame();
    auto countPause = [&] { out.pauses += h.game.desk.paused ? 1 : 0; };
    // Paused in the swing, then a line released too late: a crash.
    h.startCasting();
    std::int64_t t = h.now() + 200;
    h.sim.click(t, "Form1.picP");
    h.sim.key(t + 450, 'P');
    h.sim.at(t + 900, countPause);
    h.sim.click(t + 1600, "Form1.picP");
    h.sim.mouseDown(t + 2900, "Form1.picP", MouseButton::Right);
    h.sim.mouseUp(t + 3000, "Form1.picP", MouseButton::Right);
    h.run(4000);
    h.clickPrompt();
    h.run(500);
    // Thrown and held to the water; paused by P and by another program's
    // window while it sinks, M and F11 on the way; then reeled in.
    h.startCasting();
    t = h.now() + 200;
    h.sim.click(t, "Form1.picP");
    h.sim.mouseDown(t + 1050, "Form1.picP", MouseButton::Right);
    for (int i = 0; i < 100 && !h.game.st.LURE_IN_WATER; ++i) h.run(50);
    h.sim.mouseUp(h.now(), "Form1.picP", MouseButton::Right);
    h.sim.key(h.now() + 10, 'P');
    h.sim.key(h.now() + 300, 'M');
    h.sim.key(h.now() + 400, platform::kKeyF11);
    h.sim.at(h.now() + 500, countPause);
    h.sim.key(h.now() + 2000, platform::kKeyEnter);
    h.sim.deactivate(h.now() + 2100);
    h.sim.at(h.now() + 2500, countPause);
    h.sim.key(h.now() + 3000, 'P');
    h.sim.mouseDown(h.now() + 3010, "Form1.picP", MouseButton::Right);
    h.sim.mouseUp(h.now() + 3100, "Form1.picP", MouseButton::Right);
    h.run(3200);
    for (int i = 0; i < 600 && !h.game.f1.chkCOMENT->visible(); ++i) h.run(100);
    const std::string log = h.sim.control("Form4.lblMSG")->text();
    for (std::size_t from = 0, end; (end = log.find("\r\n", from)) != std::string::npos; from = end + 2)
      out.log.push_back(log.substr(from, end - from));
    out.total = h.game.st.TOTAL_KG;
    h.sim.key(h.now() + 300, platform::kKeyEscape);
    h.sim.click(h.now() + 1500, "Form5.Command1");
    h.run(3000);
    EXPECT_EQ(h.sim.exitStatus(), 0);
  }
  return out;
}

TEST(ReplayedDesk, PausesSoundAndWindowReplayToTheSameLogAndTotal) {
  const Played game = playWithPauses();
  EXPECT_EQ(game.pauses, 3) << "a pause did not come";
  ASSERT_EQ(game.log.size(), 2u);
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
