// The monkey's own parts: its script lines, its checks (each one must be
// able to fail), and the replay of a saved session, which must end exactly
// where the session failed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "flow/prompt.h"
#include "monkey.h"
#include "record/record_window.h"
#include "core/game.h"
#include "support/harness.h"

namespace tomiro::reliability {
namespace {

using platform::MouseButton;
using testing::GameHarness;
using Kind = MonkeyEvent::Kind;

// Each kind of event, turned into its script line and parsed back, must give the same line and the
// same time, kind, target and text.
TEST(MonkeyScript, EveryKindOfEventReadsBackFromItsLine) {
  const std::vector<MonkeyEvent> events = {
      {12, Kind::Down, "Form1.picP", MouseButton::Left, 0, ""},
      {13, Kind::Up, "Form1.picP", MouseButton::Right, 0, ""},
      {14, Kind::Click, "Form2.chkRUAR(3)", MouseButton::Middle, 0, ""},
      {15, Kind::Key, "", MouseButton::Left, 27, ""},
      {16, Kind::Type, "", MouseButton::Left, 0, "ab\"c,バ\r\n"},
      {17, Kind::Paste, "", MouseButton::Left, 0, ""},
      {18, Kind::Close, "Form1", MouseButton::Left, 0, ""},
  };
  for (const auto& e : events) {
    SCOPED_TRACE(e.line());
    const auto back = MonkeyEvent::parse(e.line());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->line(), e.line());
    EXPECT_EQ(back->time, e.time);
    EXPECT_EQ(back->kind, e.kind);
    EXPECT_EQ(back->target, e.target);
    EXPECT_EQ(back->text, e.text);
  }
  // Typed text is stored as the hex of its bytes, so quotes, commas, line breaks and non-ASCII
  // characters still fit on one space-separated line.
  EXPECT_EQ(events[4].line(), "16 type 616222632ce383900d0a");
  // Each of these must be refused: an empty line, a time alone, an unknown kind, an unknown button
  // letter, a time that is not a number, hex of odd length, and a key with an extra field.
  for (const char* bad : {"", "12", "12 jump Form1", "12 down Form1.picP X", "x down a L",
                          "12 type 6", "12 key 13 14"})
    EXPECT_FALSE(MonkeyEvent::parse(bad)) << bad;
}

// A game ready to cast, on which one thing at a time is broken.
struct Checked {
  // Every fault gets a fresh harness, so exactly one thing is broken at a time.
  GameHarness h;
  Checked() { h.newGame(); }
  std::vector<std::string> broken(bool settled = true) {
    // `settled` false asks for only the checks that hold while a procedure is half done.
    return brokenInvariants(h.game, h.sim, h.dir.path(), true, settled);
  }
  // The ranking file inside the harness's own temporary folder, which the file faults change or
  // remove.
  std::string dat() const { return h.dir.path() + "/tomiro.dat"; }
};

// The checks must pass both in the state after a new game and once casting has started.
TEST(MonkeyChecks, AHealthyGameBreaksNothing) {
  Checked c;
  EXPECT_EQ(c.broken(), std::vector<std::string>{});
  c.h.startCasting();
  EXPECT_EQ(c.broken(), std::vector<std::string>{});
}

struct Fault {
  const char* what;
  std::function<void(Checked&)> apply;
  std::string expected;  // part of the report
  // When true, the fault is reported only by the settled checks; when false, by both.
  bool settledOnly;      // only where no procedure is half done
};

// Each fault's expected text must appear in the settled report. In the unsettled report it must
// appear exactly when settledOnly is false, so checks that need a settled game are skipped
// mid-procedure and the others still run.
TEST(MonkeyChecks, EachBrokenInvariantIsReported) {
  const std::vector<Fault> faults = {
      {"a cast past the last", [](Checked& c) { c.h.st().CAST_NUM = kCastsPerGame + 1; },
       "CAST_NUM = " + std::to_string(kCastsPerGame + 1), false},
      {"searches below 0", [](Checked& c) { c.h.st().SERCH_NUM = -1; }, "SERCH_NUM = -1", false},
      {"a lure past the last", [](Checked& c) { c.h.st().LURE_NUM = int(kSinkSpeeds.size()); },
       "LURE_NUM = " + std::to_string(kSinkSpeeds.size()), false},
      {"a sink speed of 4", [](Checked& c) { c.h.st().SINK_SPEED = 4; }, "SINK_SPEED = 4", false},
      {"a speed not the lure's", [](Checked& c) { c.h.st().SINK_SPEED = kSinkSpeeds.back(); },
       "does not follow lure 0", false},
      {"a place past the last", [](Checked& c) { c.h.st().PLACE_NUM = kPlaces; },
       "PLACE_NUM = " + std::to_string(kPlaces), false},
      {"big catches beyond 5", [](Checked& c) { c.h.st().BIG_GET = 6; }, "BIG_GET = 6", false},
      {"a log line too many",
       [](Checked& c) {
         std::string log;
         // kCastsPerGame + 3 lines: more log lines than a game has casts.
         for (int i = 0; i < kCastsPerGame + 3; ++i) log += "x\r\n";
         c.h.sim.control("Form4.lblMSG")->setText(log);
       },
       std::to_string(kCastsPerGame + 3) + " log lines", false},
      {"a total beside the log",
       [](Checked& c) {
         c.h.sim.control("Form4.lblMSG")->setText("_1． GET !   62 Cm\r\n");
         // The log's one landed bass is 62 cm while TOTAL_KG says 61; MAX_CM and GET_NUM agree
         // with the log, so only the total is out of line.
         c.h.st().TOTAL_KG = 61;
         c.h.st().MAX_CM = 62;
         c.h.st().GET_NUM = 1;
       },
       "TOTAL_KG 61 but the landed sizes add up to 62", true},
      {"a landed bass of 5 cm",
       [](Checked& c) {
         c.h.sim.control("Form4.lblMSG")->setText("_1． GET !    5 Cm\r\n");
         // Total, maximum and count all agree with the log's one landing, so only the 5 cm size
         // itself can be reported.
         c.h.st().TOTAL_KG = 5;
         c.h.st().MAX_CM = 5;
         c.h.st().GET_NUM = 1;
       },
       "a landed size of 5 cm", false},
      {"an unsorted ranking", [](Checked& c) { c.h.st().RANK_KG[3] = 5; },
       "RANK_KG not sorted at place 3", false},
      {"a name with a quote", [](Checked& c) { c.h.st().RANK_NAME[2] = "A\"B"; },
       "RANK_NAME(2)", false},
      {"a writable ranking file", [](Checked& c) { ::chmod(c.dat().c_str(), 0644); },
       "not read-only", false},
      {"a torn ranking file",
       [](Checked& c) { std::filesystem::resize_file(c.dat(), 20); },
       "does not parse", false},
      {"no ranking file", [](Checked& c) { std::filesystem::remove(c.dat()); },
       "missing", false},
      {"an unknown caption", [](Checked& c) { c.h.game.f1.chkCOMENT->setText("?"); },
       "prompt caption \"?\"", false},
      {"a lure sinking behind the prompt", [](Checked& c) { c.h.game.f1.tmrDOWN->start(); },
       "tmrDOWN runs while the prompt", true},
      {"an open playfield behind the prompt", [](Checked& c) { c.h.st().INPUT_LOCK = false; },
       "the playfield is open", true},
      {"commands during a cast",
       [](Checked& c) { c.h.game.f1.chkCOMENT->setVisible(false); },
       "commands enabled with the prompt", true},
      {"a ranking in memory the file lacks", [](Checked& c) { c.h.st().RANK_NAME[5] = "ZZ"; },
       "in memory but", true},
      {"a cast label behind the count", [](Checked& c) { c.h.st().CAST_NUM = 3; },
       "lblNUM \"" + std::to_string(kCastsPerGame) + " 投\" with CAST_NUM 3", true},
  };
  for (const auto& f : faults) {
    SCOPED_TRACE(f.what);
    Checked c;
    f.apply(c);
    const auto all = c.broken(true);
    std::string joined;
    for (const auto& b : all) joined += b + "; ";
    EXPECT_NE(joined.find(f.expected), std::string::npos) << joined;
    const auto unsettled = c.broken(false);
    std::string joinedUnsettled;
    for (const auto& b : unsettled) joinedUnsettled += b + "; ";
    // Equal when found for a fault with settledOnly false, or absent for one with settledOnly
    // true.
    EXPECT_EQ(joinedUnsettled.find(f.expected) == std::string::npos, f.settledOnly)
        << joinedUnsettled;
  }
}

// plantFailureAt makes the run fail on purpose. The report must name the seed and the replay
// command, and the failure folder must hold the script.
TEST(MonkeyReplay, ASavedSessionReplaysToTheStateWhereItFailed) {
  testing::TempDir failures;
  MonkeyOptions options;
  options.seed = 77;
  options.games = 50;
  options.failureDir = failures.path();
  options.plantFailureAt = 400;
  const MonkeyReport report = runMonkey(options);
  ASSERT_NE(report.failure.find("planted failure"), std::string::npos) << report.summary();
  EXPECT_NE(report.failure.find("run seed 77"), std::string::npos) << report.failure;
  EXPECT_NE(report.failure.find("monkey --replay " + report.failureDir), std::string::npos);
  ASSERT_TRUE(std::filesystem::exists(report.failureDir + "/script.txt"));

  // Replaying the saved folder must raise no failure of its own and stop at the very state string
  // the run recorded when it failed.
  const ReplayResult replay = replayMonkey(report.failureDir);
  EXPECT_EQ(replay.failure, "");
  EXPECT_EQ(replay.state, report.failureState);
}

}  // namespace
}  // namespace tomiro::reliability
