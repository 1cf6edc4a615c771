// The fight on the simulation: tick timing, line colours and pulls, the run and
// dive, landing and escape conditions, the rise and the drawing in.
#include <gtest/gtest.h>

#include "bass/fight.h"
#include "bass_fixture.h"
#include "flow/prompt.h"
#include "support/case_names.h"

namespace tomiro::bass::testing {
namespace {

// Each case pairs a bass class with the fight timer interval in milliseconds that the class must
// get.
class FightTiming : public BassGame, public ::testing::WithParamInterface<std::pair<int, int>> {};

// Light-blue draws make no run, so the bass stays at (400, −60) and the fight cannot end before
// the three ticks are counted.
TEST_P(FightTiming, FirstTickComesRightAfterTheStrikePauseThenEveryIntervalOfTheClass) {
  const auto [cm, interval] = GetParam();
  h.sim.queueRandom({kLightBlue, kLightBlue, kLightBlue});
  const std::int64_t t = hook(cm, 400, -60);
  ASSERT_TRUE(runUntil([&] { return fightTicks.size() >= 3; }));
  // Due 100 ms after the start, but the strike blocks the thread for 300 ms.
  EXPECT_EQ(fightTicks[0], t + 300);
  EXPECT_EQ(fightTicks[1] - fightTicks[0], interval);
  EXPECT_EQ(fightTicks[2] - fightTicks[1], interval);
  // The timer keeps the class interval once the first tick has passed the start interval.
  EXPECT_EQ(g.f1.tmrBASS->interval(), interval);
}

INSTANTIATE_TEST_SUITE_P(ByClass, FightTiming,
                         ::testing::Values(std::pair{30, 500}, std::pair{40, 500},
                                           std::pair{50, 500}, std::pair{60, 400},
                                           std::pair{70, 300}),
                         [](const auto& info) { return "Class" + std::to_string(info.param.first); });

using Fight = BassGame;

// The hook already serves the first tick, so the counter starts at 1. It then cycles 2, 3, 0, 1,
// that is modulo four.
TEST_F(Fight, FightTickCountsOneTwoThreeZero) {
  h.sim.queueRandom({kLightBlue});
  hook(50, 400, -60);
  EXPECT_EQ(st.FIGHT_TICK, 1);
  for (int expected : {2, 3, 0, 1}) {
    fightTick(kLightBlue);
    EXPECT_EQ(st.FIGHT_TICK, expected);
  }
}

// hook() is spelled out so that a left press can be scheduled 50 ms into the 300 ms strike pause.
// The offsets −32 and +12 match the yellow row of the Pulls table.
TEST_F(Fight, ClickBeforeTheFirstTickPullsAsYellow) {
  h.sim.queueRandom({kLightBlue});
  h.startCasting();
  paintZoneMap(kZone50);
  st.LURE_IN_WATER = true;
  st.LURE_X = 400;
  st.LURE_Y = -60;
  st.BASS_W = 0;
  const std::int64_t t = h.now();
  h.sim.mouseDown(t, "Form1.picP", MouseButton::Right);
  h.sim.mouseUp(t, "Form1.picP", MouseButton::Right);
  // During the strike's pause, before the first tick falls due.
  h.sim.mouseDown(t + 50, "Form1.picP", MouseButton::Left);
  h.sim.mouseUp(t + 50, "Form1.picP", MouseButton::Left);
  h.sim.runUntil(t);
  h.sim.runUntil(h.now());
  ASSERT_EQ(fightTicks.size(), 1u);
  EXPECT_FLOAT_EQ(st.LURE_X, 400 - 32);
  EXPECT_FLOAT_EQ(st.LURE_Y, -60 + 12);
  // The stored pull changes only for later presses. The press inside the pause had already moved
  // the bass as yellow.
  EXPECT_EQ(st.PULL_TYPE, PullType::Up) << "the light-blue first tick sets the next pull";
}

// runX and runY are offsets from (400, −60) after one tick. pullX and pullY are offsets from there
// after a left press.
struct PullCase {
  const char* name;
  double r;
  PullType type;
  Rgb line;
  float runX, runY;    // what the tick itself does to the bass
  float pullX, pullY;  // what a left press then does
};

class Pulls : public BassGame, public ::testing::WithParamInterface<PullCase> {};

// The midpoint of the line from the rod tip (60, 125) to the bass is checked. For light blue with
// the bass at (400, −60) this is (230, 32.5).
TEST_P(Pulls, LineColourShowsWhatTheNextLeftPressDoes) {
  const PullCase& c = GetParam();
  h.sim.queueRandom({kLightBlue});
  hook(50, 400, -60);
  fightTick(c.r);
  EXPECT_EQ(st.PULL_TYPE, c.type);
  const float x = st.LURE_X, y = st.LURE_Y;
  EXPECT_FLOAT_EQ(x, 400 + c.runX);
  EXPECT_FLOAT_EQ(y, -60 + c.runY);
  // The line runs from the rod tip to the bass in the tick's colour.
  EXPECT_TRUE(playShowsNear((60 + x) / 2, (125 + y) / 2, c.line));
  pull();
  EXPECT_FLOAT_EQ(st.LURE_X, x + c.pullX);
  EXPECT_FLOAT_EQ(st.LURE_Y, y + c.pullY);
}

std::string caseName(const PullCase& c) { return std::string(c.name); }
TOMIRO_PRINTED_BY_CASE_NAME(PullCase)

INSTANTIATE_TEST_SUITE_P(
    ByColour, Pulls,
    ::testing::Values(PullCase{"yellow", kYellow, PullType::InAndUp, kLineYellow, 0, 0, -32, 12},
                      PullCase{"lightblue", kLightBlue, PullType::Up, kLineLightBlue, 0, 0, 0, 12},
                      PullCase{"red", kRed, PullType::Out, kLineRed, 24, -12, 32, 0}),
    tomiro::testing::byCaseName);

// beforeFightTick fires inside the tick's handling before the game's handler. So the press is
// served in that pump, after the red line is drawn but before Out is stored.
TEST_F(Fight, ClickServedInsideTheTicksPumpStillUsesThePreviousPull) {
  h.sim.queueRandom({kLightBlue});
  hook(50, 400, -60);
  fightTick(kYellow);
  ASSERT_EQ(st.PULL_TYPE, PullType::InAndUp);
  const float x = st.LURE_X, y = st.LURE_Y;
  // A press that comes while the next tick runs is served in its pump, when
  // the red line is already on screen but the red pull not yet stored.
  beforeFightTick = [this] {
    h.sim.mouseDown(h.now(), "Form1.picP", MouseButton::Left);
    h.sim.mouseUp(h.now(), "Form1.picP", MouseButton::Left);
  };
  fightTick(kRed);
  // The red run (+24, dive 12), then the press pulls as yellow (−32, +12).
  EXPECT_FLOAT_EQ(st.LURE_X, x + 24 - 32);
  EXPECT_FLOAT_EQ(st.LURE_Y, y - 12 + 12);
  EXPECT_EQ(st.PULL_TYPE, PullType::Out);
  pull();
  // Worked: x + 24 − 32 + 32 = x + 24. The pull after the red tick moves +32 and cancels the
  // earlier yellow pull.
  EXPECT_FLOAT_EQ(st.LURE_X, x + 24) << "the next press pulls as red";
}

// Class 40 starts at (400, −60). The red run reaches x = 424, and its probe 32 below at y = −92
// falls inside the filled rect from −88 to −96. The second run reaches 448, past the rect, so it
// dives 12.
TEST_F(Fight, RedLineDivesUnlessTheBottomLies32Below) {
  h.sim.queueRandom({kLightBlue});
  hook(40, 400, -60);
  // The probe reads the frame still held on the stage: put the bottom there.
  g.f1.back.fillRect(420, -88, 428, -96, kBottom);
  fightTick(kRed);
  EXPECT_FLOAT_EQ(st.LURE_X, 424);
  EXPECT_FLOAT_EQ(st.LURE_Y, -60) << "blocked by the bottom";
  fightTick(kRed);
  EXPECT_FLOAT_EQ(st.LURE_X, 448);
  EXPECT_FLOAT_EQ(st.LURE_Y, -72) << "open water below: it dives";
}

// rises and escapes are the expected outcomes after one tick with draw r from (x, y).
struct EndCase {
  const char* name;
  float x, y;
  double r;
  bool rises, escapes;
};

class FightEnds : public BassGame, public ::testing::WithParamInterface<EndCase> {};

// x < 150 or y ≥ 0 surfaces. A red run adds 24: 776 reaches exactly 800 and stays, while 777
// reaches 801 and escapes. From 790, 12 the run gives 814, 0, which surfaces because surfacing is
// checked first.
TEST_P(FightEnds, SurfaceAndBankLandEscapeOnlyPast800) {
  const EndCase& c = GetParam();
  h.sim.queueRandom({kLightBlue});
  hook(40, 400, -60);
  st.LURE_X = c.x;
  st.LURE_Y = c.y;
  fightTick(c.r);
  EXPECT_EQ(st.BASS_RISING, c.rises);
  EXPECT_EQ(g.f1.tmrRIZE->running(), c.rises);
  EXPECT_EQ(h.prompt() == flow::kPromptLost, c.escapes);
  const bool fighting = !c.rises && !c.escapes;
  EXPECT_EQ(g.f1.tmrBASS->running(), fighting);
  if (!fighting) {
    // Each end, surfaced or escaped, resets the fight interval, the tick counter and BASS_W.
    EXPECT_EQ(g.f1.tmrBASS->interval(), kFightStartInterval) << "ready for the next fight's first tick";
    EXPECT_EQ(st.FIGHT_TICK, 0);
    EXPECT_EQ(st.BASS_W, 0);
  }
}

std::string caseName(const EndCase& c) { return std::string(c.name); }
TOMIRO_PRINTED_BY_CASE_NAME(EndCase)

INSTANTIATE_TEST_SUITE_P(
    Conditions, FightEnds,
    ::testing::Values(EndCase{"nearTheBank", 149, -100, kLightBlue, true, false},
                      EndCase{"justOffTheBank", 150, -100, kLightBlue, false, false},
                      EndCase{"atTheSurface", 400, 0, kLightBlue, true, false},
                      EndCase{"aboveTheSurface", 400, 5, kLightBlue, true, false},
                      EndCase{"justBelow", 400, -1, kLightBlue, false, false},
                      EndCase{"runsTo800", 776, -60, kRed, false, false},
                      EndCase{"runsPast800", 777, -60, kRed, false, true},
                      // Surfacing is decided before escaping.
                      EndCase{"surfacesPast800", 790, 12, kRed, true, false}),
    tomiro::testing::byCaseName);

// Class 60 surfacing must copy that class's rise and landing sprite sizes into the state.
TEST_F(Fight, SurfacingSetsTheRiseAndLandingSpritesOfTheClass) {
  h.sim.queueRandom({kLightBlue});
  hook(60, 400, -60);
  st.LURE_Y = 0;
  fightTick(kLightBlue);
  ASSERT_TRUE(st.BASS_RISING);
  EXPECT_EQ(st.RIZE_Y, 28);
  EXPECT_EQ(st.RIZE_W, 80);
  EXPECT_EQ(st.RIZE_H, 32);
  EXPECT_EQ(st.GET_Y, 16);
  EXPECT_EQ(st.GET_W, 64);
  EXPECT_EQ(st.GET_H, 20);
  EXPECT_EQ(st.BASS_W, 0);
  if (!st.SOUND_ON) GTEST_SKIP() << "no sounds in this build";
  // The fight loop stops and the splash of the rise plays once.
  const auto& sounds = h.sim.sounds();
  // The last two sound operations must be a stop followed by playing slot 105.
  ASSERT_GE(sounds.size(), 2u);
  EXPECT_EQ(sounds[sounds.size() - 2].op, sim::SimPlatform::SoundOp::Stop);
  EXPECT_EQ(sounds.back().op, sim::SimPlatform::SoundOp::Play);
  EXPECT_EQ(sounds.back().slot, 105);
}

// Rise ticks come 100 ms after surfacing and then every 200 ms. The first landing tick follows the
// sixth rise tick by 200 ms.
TEST_F(Fight, RiseShowsFiveFramesThenTheBassIsDrawnInEvery200Ms) {
  h.sim.queueRandom({kLightBlue});
  hook(50, 400, -60);
  st.LURE_Y = 0;
  fightTick(kLightBlue);
  const std::int64_t surfaced = h.now();
  ASSERT_TRUE(runUntil([&] { return landTicks.size() >= 2; }));
  ASSERT_GE(riseTicks.size(), 6u);
  EXPECT_EQ(riseTicks[0], surfaced + 100);
  for (int i = 1; i < 6; ++i) EXPECT_EQ(riseTicks[i] - riseTicks[i - 1], 200) << i;
  EXPECT_EQ(landTicks[0] - riseTicks[5], 200);
  EXPECT_EQ(landTicks[1] - landTicks[0], 200);
  EXPECT_FALSE(st.BASS_RISING);
  EXPECT_TRUE(st.BASS_LANDED);
  EXPECT_FALSE(g.f1.tmrRIZE->running());
  EXPECT_EQ(g.f1.tmrRIZE->interval(), kRiseStartInterval);
  // Each landing tick draws the bass in by 24, so after two ticks x = 400 − 48 = 352.
  EXPECT_FLOAT_EQ(st.LURE_X, 400 - 2 * 24);
  // The landing line is magenta, from the rod tip to the bass at y = 4.
  EXPECT_TRUE(playShowsNear((60 + st.LURE_X) / 2, (125 + 4) / 2.0, kLineMagenta));
}

// The first pull falls in the rise and leaves x at 400. After one landing tick x is 376, which is
// the draw-in alone, so the second pull did nothing either.
TEST_F(Fight, ClicksAreIgnoredDuringTheRiseAndTheLanding) {
  h.sim.queueRandom({kLightBlue});
  hook(50, 400, -60);
  st.LURE_Y = 0;
  fightTick(kLightBlue);
  ASSERT_TRUE(st.BASS_RISING);
  pull();
  EXPECT_FLOAT_EQ(st.LURE_X, 400);
  ASSERT_TRUE(runUntil([&] { return landTicks.size() == 1; }));
  pull();
  EXPECT_FLOAT_EQ(st.LURE_X, 400 - 24);
}

// Each case pairs the surfacing x with how many landing ticks come before the catch window opens.
// The one-pixel step from 154 to 155 adds a tick, and landBass uses 154 for a single tick.
class LandingTicks : public BassGame, public ::testing::WithParamInterface<std::pair<float, int>> {};

TEST_P(LandingTicks, BassSurfacingNearTheBankOpensTheCatchWindowAtOnce) {
  const auto [x, ticks] = GetParam();
  h.sim.queueRandom({kLightBlue});
  hook(40, 400, -60);
  st.LURE_X = x;
  st.LURE_Y = 0;
  fightTick(kLightBlue);
  ASSERT_TRUE(st.BASS_RISING);
  int ticksAtOpen = -1;
  whenCatchWindowOpens([&] {
    ticksAtOpen = static_cast<int>(landTicks.size());
    // OK is pressed 600 ms after opening, so no further landing tick may arrive while the window
    // is shown.
    h.sim.click(h.now() + 600, "Form3.cmdOK");
  });
  ASSERT_TRUE(runUntil([&] { return ready(); }));
  EXPECT_EQ(ticksAtOpen, ticks);
  EXPECT_EQ(landTicks.size(), static_cast<std::size_t>(ticks));
  // The catch window must have been shown modally once only, not reopened by a later landing tick.
  EXPECT_EQ(h.sim.modalCount("Form3"), 1);
}

INSTANTIATE_TEST_SUITE_P(Start, LandingTicks,
                         ::testing::Values(std::pair{154.0f, 1}, std::pair{155.0f, 2}),
                         [](const auto& info) {
                           // Builds names such as X154_Ticks1 from the whole part of x and the
                           // expected tick count.
                           return "X" + std::to_string(int(info.param.first)) + "_Ticks" +
                                  std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace tomiro::bass::testing
