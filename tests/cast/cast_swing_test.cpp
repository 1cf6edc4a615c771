// The rod swing and its timing windows, the flight, the drop and the landing,
// the three timing failures and the error path, scripted at exact times.
#include <gtest/gtest.h>

#include "cast/cast_support.h"
#include "flow/prompt.h"
#include "core/frame.h"
#include "support/case_names.h"

namespace tomiro {
namespace {

using namespace casttest;

constexpr const char* kEarlyPressLog = "キャスト失敗(押早）";
constexpr const char* kEarlyReleaseLog = "キャスト失敗(離早）";
constexpr const char* kLatePressLog = "キャスト失敗(押遅）";

// Whether the playfield shows lure `lure` drawn over the stage background with
// its corner at scene point (x, y).
bool lureShownAt(GameHarness& h, int lure, double x, double y) {
  const auto& mask = *h.game.pics.imgMR[lure];
  const auto& pic = *h.game.pics.imgR[lure];
  const auto background = h.game.pics.background(h.game.p, h.st().PLACE_NUM);
  const auto* play = h.game.f1.picP->surface();
  const int c0 = static_cast<int>(std::nearbyint(x));
  const int r0 = 240 - static_cast<int>(std::nearbyint(y));
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 24; ++i) {
      const Rgb expected = (background->pixel(c0 + i, r0 + j) & mask.pixel(i, j)) ^ pic.pixel(i, j);
      if (play->pixel(c0 + i, r0 + j) != expected) return false;
    }
  return true;
}

void expectFailure(GameHarness& h, const char* caption, const char* logText) {
  EXPECT_EQ(h.prompt(), caption);
  EXPECT_TRUE(h.game.f1.chkCOMENT->visible());
  EXPECT_TRUE(h.st().INPUT_LOCK);
  EXPECT_FALSE(h.st().LURE_IN_WATER);
  EXPECT_EQ(h.st().CAST_NUM, 1) << "a failed cast still counts";
  EXPECT_EQ(h.game.f1.lblNUM->text(), std::to_string(kCastsPerGame - 1) + " 投");
  ASSERT_FALSE(logLines(h).empty());
  EXPECT_EQ(logLines(h).back(), logLine(1, logText));
}

// What a right press gives, by the swing frame on screen when it is made;
// the button is then held until long after the lure is down.
struct PressCase {
  int frame;        // 0: before the left button is released
  const char* caption;  // failure caption, or nullptr when the lure lands
  int row;          // launch-table row that throws the lure
};

class PressDuringFrame : public ::testing::TestWithParam<PressCase> {};

TEST_P(PressDuringFrame, GivesItsRowOrItsFailure) {
  const PressCase c = GetParam();
  GameHarness h;
  readyToCast(h);
  const std::int64_t start = h.now() + 100;
  const Swing swing{h, start};
  if (c.frame == 0) {
    h.sim.mouseDown(start - 40, kPlayfield, MouseButton::Left);
    swing.rightDown(start - 20);
    h.sim.mouseUp(start, kPlayfield, MouseButton::Left);
  } else {
    startSwing(h, start);
    swing.rightDown(swing.frameMiddle(c.frame));
  }
  swing.rightUp(start + 6000);
  h.sim.runUntil(start + 6500);

  if (c.caption) {
    const char* log = c.caption == std::string(flow::kPromptEarlyPress) ? kEarlyPressLog
                                                                          : kLatePressLog;
    expectFailure(h, c.caption, log);
    EXPECT_FALSE(h.st().LINE_RELEASE);
    return;
  }
  ASSERT_TRUE(h.st().LURE_IN_WATER);
  EXPECT_NEAR(h.st().LURE_X, tableLanding(c.row), 0.5) << "row " << c.row;
  EXPECT_EQ(h.st().CAST_NUM, 1);
  EXPECT_FALSE(h.game.f1.chkCOMENT->visible());
  EXPECT_FALSE(h.st().CAST_SWING);
  EXPECT_FALSE(h.st().LINE_RELEASE);
  EXPECT_TRUE(logLines(h).empty()) << "a landed lure logs nothing yet";
}

std::string caseName(const PressCase& c) { return "Frame" + std::to_string(c.frame); }
TOMIRO_PRINTED_BY_CASE_NAME(PressCase)

INSTANTIATE_TEST_SUITE_P(
    EveryFrame, PressDuringFrame,
    ::testing::Values(PressCase{0, flow::kPromptEarlyPress, 0}, PressCase{1, flow::kPromptEarlyPress, 0},
                      PressCase{4, flow::kPromptEarlyPress, 0}, PressCase{7, flow::kPromptEarlyPress, 0},
                      PressCase{8, nullptr, 9}, PressCase{9, nullptr, 10}, PressCase{10, nullptr, 11},
                      PressCase{11, nullptr, 12}, PressCase{12, nullptr, 13}, PressCase{13, nullptr, 14},
                      PressCase{14, nullptr, 15}, PressCase{15, nullptr, 16}, PressCase{16, nullptr, 17},
                      PressCase{17, flow::kPromptLatePress, 0}),
    tomiro::testing::byCaseName);

TEST(Landing, ShowsTheLureOnTheSurfaceAndStartsTheSinking) {
  GameHarness h;
  readyToCast(h);
  Swing swing = startSwing(h, h.now() + 100);
  swing.rightDown(swing.frameMiddle(11));
  // Run until the cast handler has landed the lure, before the first sinking tick.
  h.sim.runUntil(swing.t0 + 1000);
  ASSERT_TRUE(h.st().LURE_IN_WATER);
  EXPECT_EQ(h.st().LURE_Y, 0.0f);
  EXPECT_TRUE(h.game.f1.tmrDOWN->running());
  EXPECT_TRUE(lureShownAt(h, 0, h.st().LURE_X, 0));
}

TEST(EarlyRelease, DuringTheForwardSwingFailsAndLeavesTheSwingFlags) {
  GameHarness h;
  readyToCast(h);
  Swing swing = startSwing(h, h.now() + 100);
  swing.rightDown(swing.frameMiddle(10));
  swing.rightUp(swing.frameMiddle(14));
  h.sim.runUntil(swing.t0 + 3000);
  expectFailure(h, flow::kPromptEarlyRelease, kEarlyReleaseLog);
  // Only SET_INIT at the prompt click clears them.
  EXPECT_TRUE(h.st().CAST_SWING);
}

TEST(EarlyRelease, OnTheLastFrameIsStillSeenInTheSwing) {
  GameHarness h;
  readyToCast(h);
  Swing swing = startSwing(h, h.now() + 100);
  swing.rightDown(swing.frameMiddle(12));
  swing.rightUp(swing.frameMiddle(17));
  h.sim.runUntil(swing.t0 + 3000);
  expectFailure(h, flow::kPromptEarlyRelease, kEarlyReleaseLog);
  EXPECT_TRUE(h.st().CAST_SWING);
}

TEST(Drop, OverTheShoreFailsAsAnEarlyRelease) {
  GameHarness h;
  readyToCast(h);
  Swing swing = startSwing(h, h.now() + 100);
  swing.rightDown(swing.frameMiddle(9));  // row 10: the arc rises over the angler
  swing.rightUp(swing.beforeFlightPoint(2));
  h.sim.runUntil(swing.t0 + 4000);
  ASSERT_LT(arcPoint(10, 0.9).x, 131.0) << "the second flight point lies over the shore";
  expectFailure(h, flow::kPromptEarlyRelease, kEarlyReleaseLog);
  // The drop itself ran: it cleared the swing flags before the failure.
  EXPECT_FALSE(h.st().CAST_SWING);
  EXPECT_FALSE(h.st().EXTRA_PRESS);
}

TEST(Drop, OverTheWaterLandsStraightBelowTheReleasePoint) {
  GameHarness h;
  readyToCast(h);
  Swing swing = startSwing(h, h.now() + 100);
  swing.rightDown(swing.frameMiddle(11));  // row 12
  swing.rightUp(swing.beforeFlightPoint(10));
  h.sim.runUntil(swing.t0 + 5000);
  // Launched at frame 12, five points in the swing, then point 10 of the flight.
  const ArcPoint release = arcPoint(12, 1.5);
  ASSERT_TRUE(h.st().LURE_IN_WATER);
  EXPECT_NEAR(h.st().LURE_X, release.x, 0.01);
  EXPECT_LT(h.st().LURE_X, tableLanding(12) - 100);
  EXPECT_EQ(h.st().CAST_NUM, 1);
  EXPECT_FALSE(h.game.f1.chkCOMENT->visible());
  EXPECT_TRUE(logLines(h).empty());
}

TEST(Drop, NoticedBelowTheWaterLineLandsFourUnitsFurther) {
  GameHarness h;
  readyToCast(h);
  Swing swing = startSwing(h, h.now() + 100);
  swing.rightDown(swing.frameMiddle(11));  // row 12: the flight ends at t = 5.9
  // t = 0.5 after the swing; the point at t = 5.9 is flight point 54.
  ASSERT_LT(arcPoint(12, 5.9).y, 0);
  ASSERT_GE(arcPoint(12, 5.8).y, 0);
  swing.rightUp(swing.beforeFlightPoint(54));
  h.sim.runUntil(swing.t0 + 6000);
  ASSERT_TRUE(h.st().LURE_IN_WATER);
  EXPECT_NEAR(h.st().LURE_X, arcPoint(12, 5.9).x + 4, 0.01);
}

TEST(Swing, PressAndReleaseInTheSamePumpThrowsNothingButCounts) {
  GameHarness h;
  readyToCast(h);
  Swing swing = startSwing(h, h.now() + 100);
  h.sim.click(swing.frameMiddle(11), kPlayfield, MouseButton::Right);
  h.sim.runUntil(swing.t0 + 3000);
  EXPECT_EQ(h.st().CAST_NUM, 1);
  EXPECT_FALSE(h.st().LURE_IN_WATER);
  EXPECT_FALSE(h.game.f1.chkCOMENT->visible());
  EXPECT_FALSE(h.st().INPUT_LOCK);
  EXPECT_FALSE(h.st().CAST_SWING);
  EXPECT_FALSE(h.st().LINE_RELEASE);
  EXPECT_TRUE(logLines(h).empty());
}

TEST(Swing, WithoutARightPressCountsNothingAndAllowsASecondSwing) {
  GameHarness h;
  readyToCast(h);
  Swing first = startSwing(h, h.now() + 100);
  h.sim.runUntil(first.t0 + 2500);
  EXPECT_EQ(h.st().CAST_NUM, 0);
  EXPECT_FALSE(h.st().CAST_SWING);
  EXPECT_TRUE(h.st().CAST_ARMED) << "a swing without a throw leaves the arming alone";
  EXPECT_FALSE(h.game.f1.chkCOMENT->visible());
  // The angler stands at frame 0 again on the playfield.
  EXPECT_EQ(h.game.f1.picP->surface()->pixel(10, 110), h.game.pics.imgM[0]->pixel(10, 10));

  Swing second = startSwing(h, h.now() + 100);
  second.rightDown(second.frameMiddle(11));
  h.sim.runUntil(second.t0 + 6000);
  ASSERT_TRUE(h.st().LURE_IN_WATER);
  EXPECT_NEAR(h.st().LURE_X, tableLanding(12), 0.5);
  EXPECT_EQ(h.st().CAST_NUM, 1);
}

TEST(Swing, RightClickAfterASwingWithoutAThrowCancelsToReady) {
  GameHarness h;
  readyToCast(h);
  Swing swing = startSwing(h, h.now() + 100);
  h.sim.runUntil(swing.t0 + 2500);
  ASSERT_TRUE(h.st().CAST_ARMED);
  h.sim.click(h.now() + 100, kPlayfield, MouseButton::Right);
  h.sim.runUntil(h.now() + 1000);
  EXPECT_EQ(h.prompt(), flow::kPromptCasting);
  EXPECT_EQ(h.st().CAST_NUM, 0);
}

TEST(Swing, RightPressBeforeAnySwingCancelsToReady) {
  GameHarness h;
  readyToCast(h);
  h.sim.mouseDown(h.now() + 100, kPlayfield, MouseButton::Right);
  h.sim.runUntil(h.now() + 1000);
  EXPECT_EQ(h.prompt(), flow::kPromptCasting);
  EXPECT_TRUE(h.game.f1.chkCOMENT->visible());
  EXPECT_TRUE(h.st().INPUT_LOCK);
  EXPECT_TRUE(h.game.f1.cmdRUAR->enabled());
  EXPECT_EQ(h.st().CAST_NUM, 0);
  EXPECT_TRUE(logLines(h).empty());
}

TEST(Swing, SecondLeftClickDuringASwingDoesNotDisturbIt) {
  GameHarness h;
  readyToCast(h);
  Swing swing = startSwing(h, h.now() + 100);
  h.sim.click(swing.frameMiddle(3), kPlayfield, MouseButton::Left);
  h.sim.click(swing.frameMiddle(6), kPlayfield, MouseButton::Left);
  swing.rightDown(swing.frameMiddle(11));
  h.sim.runUntil(swing.t0 + 6000);
  ASSERT_TRUE(h.st().LURE_IN_WATER);
  EXPECT_NEAR(h.st().LURE_X, tableLanding(12), 0.5);
  EXPECT_EQ(h.st().CAST_NUM, 1);
  EXPECT_FALSE(h.st().EXTRA_PRESS);
  EXPECT_FALSE(h.st().CAST_SWING);
}

// A right press that finds no armed swing while the swing routine still runs
// would put the ready prompt over a cast that goes on: it is ignored there.
TEST(Swing, RightPressDuringADropDoesNotCancelTheCast) {
  GameHarness h;
  readyToCast(h);
  Swing swing = startSwing(h, h.now() + 100);
  swing.rightDown(swing.frameMiddle(11));  // row 12
  swing.rightUp(swing.beforeFlightPoint(10));
  swing.rightDown(swing.flightPoint(10) + 75);  // while the lure drops
  h.sim.runUntil(swing.t0 + 5000);
  ASSERT_TRUE(h.st().LURE_IN_WATER);
  EXPECT_NEAR(h.st().LURE_X, arcPoint(12, 1.5).x, 0.01);
  EXPECT_FALSE(h.game.f1.chkCOMENT->visible());
  EXPECT_FALSE(h.st().INPUT_LOCK);
  EXPECT_FALSE(h.game.f1.cmdRUAR->enabled());
  EXPECT_TRUE(h.game.f1.tmrDOWN->running());
}

TEST(Swing, SecondRightPressAfterLettingGoStillFailsAsAnEarlyRelease) {
  GameHarness h;
  readyToCast(h);
  Swing swing = startSwing(h, h.now() + 100);
  swing.rightDown(swing.frameMiddle(10));
  swing.rightUp(swing.frameMiddle(12));
  swing.rightDown(swing.frameMiddle(12) + 30);
  h.sim.runUntil(swing.t0 + 3000);
  expectFailure(h, flow::kPromptEarlyRelease, kEarlyReleaseLog);
  EXPECT_FALSE(h.game.f1.cmdRUAR->enabled()) << "no ready state came in between";
}

TEST(Swing, ACastUsedWithoutAThrowOnTheLastEndsTheGame) {
  GameHarness h;
  readyToCast(h);
  h.st().CAST_NUM = kCastsPerGame - 1;
  Swing swing = startSwing(h, h.now() + 100);
  h.sim.click(swing.frameMiddle(11), kPlayfield, MouseButton::Right);
  // The record window opens by itself at game over: register if asked, close.
  h.sim.click(swing.t0 + 3000, "Form4.cmdREGIST");
  h.sim.click(swing.t0 + 3500, "Form4.cmdCLOSE");
  h.sim.runUntil(swing.t0 + 5000);
  EXPECT_EQ(h.st().CAST_NUM, kCastsPerGame);
  EXPECT_EQ(h.sim.modalCount("Form4"), 1);
  EXPECT_EQ(h.prompt(), flow::kPromptNewGame);
  EXPECT_TRUE(h.st().INPUT_LOCK);
}

TEST(Swing, AfterAFailureThePlayfieldIgnoresEveryButton) {
  GameHarness h;
  readyToCast(h);
  Swing swing = startSwing(h, h.now() + 100);
  swing.rightDown(swing.frameMiddle(3));
  h.sim.runUntil(swing.t0 + 1500);
  ASSERT_EQ(h.prompt(), flow::kPromptEarlyPress);
  const GameState before = h.st();
  for (auto b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle})
    h.sim.click(h.now() + 100, kPlayfield, b);
  h.sim.runUntil(h.now() + 3000);
  EXPECT_EQ(h.prompt(), flow::kPromptEarlyPress);
  EXPECT_EQ(h.st().CAST_NUM, before.CAST_NUM);
  EXPECT_EQ(h.st().CAST_SWING, before.CAST_SWING);
  EXPECT_EQ(h.st().LINE_RELEASE, before.LINE_RELEASE);
  EXPECT_EQ(logLines(h).size(), 1u);
}

// The game's launch table with the row of frame 12 made a throw whose arc
// leaves every place the playfield's pixels can hold: the flight arithmetic
// overflows from its second point on.
cast::LaunchTable overflowingRow12(double angleDeg) {
  cast::LaunchTable table = cast::kLaunchTable;
  table[12 - 9].angleDeg = angleDeg;
  table[12 - 9].speed = 1.0e7;
  return table;
}

// A swing on `table`, started at `at` as the left release starts one.
Swing startSwingOn(GameHarness& h, std::int64_t at, const cast::LaunchTable& table) {
  h.sim.mouseDown(at, kPlayfield, MouseButton::Left);
  h.sim.at(at, [&h, &table] { cast::SET_CAST(h.game, table); });
  return Swing{h, at};
}

// A failure recorded during the cast is reported when the lure is dropped:
// the description, then the trouble box; the cast stays counted.
TEST(ErrorPath, AnOverflowIsReportedAtTheDrop) {
  GameHarness h;
  readyToCast(h);
  const cast::LaunchTable table = overflowingRow12(30);
  const std::size_t earlier = h.sim.messages().size();
  Swing swing = startSwingOn(h, h.now() + 100, table);
  swing.rightDown(swing.frameMiddle(11));
  swing.rightUp(swing.beforeFlightPoint(10));
  h.sim.runUntil(swing.t0 + 5000);

  const std::vector<sim::SimPlatform::MessageRecord> boxes(
      h.sim.messages().begin() + static_cast<std::ptrdiff_t>(earlier), h.sim.messages().end());
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "オーバーフローしました。");
  EXPECT_EQ(boxes[0].title, platform::kProgramTitle) << "the program's own title";
  EXPECT_EQ(boxes[0].icon, platform::Icon::None);
  EXPECT_EQ(boxes[1].text, "トラブルのため、終了して下さい！　　　　");
  EXPECT_EQ(boxes[1].title, "警告！");
  EXPECT_EQ(boxes[1].icon, platform::Icon::Critical);
  EXPECT_LT(boxes[0].time, boxes[1].time);

  EXPECT_FALSE(h.st().LURE_IN_WATER);
  EXPECT_FALSE(h.st().INPUT_LOCK);
  EXPECT_FALSE(h.st().LINE_RELEASE);
  EXPECT_FALSE(h.st().CAST_SWING);
  EXPECT_FALSE(h.st().EXTRA_PRESS);
  EXPECT_EQ(h.st().CAST_NUM, 1);
  EXPECT_TRUE(logLines(h).empty());
}

// Only a drop reports: a flat throw that overflows but comes down to the
// water with the button held lands without a box.
TEST(ErrorPath, AFullFlightLandsWithoutReportingIt) {
  GameHarness h;
  readyToCast(h);
  const cast::LaunchTable table = overflowingRow12(0);
  const std::size_t earlier = h.sim.messages().size();
  Swing swing = startSwingOn(h, h.now() + 100, table);
  swing.rightDown(swing.frameMiddle(11));
  h.sim.runUntil(swing.t0 + 6000);
  EXPECT_EQ(h.sim.messages().size(), earlier);
  EXPECT_TRUE(h.st().LURE_IN_WATER);
  EXPECT_EQ(h.st().CAST_NUM, 1);
}

}  // namespace
}  // namespace tomiro
