// The lure in the water: sinking to the bottom, the retrieve with its bites,
// the reel-in, the strike, the pulls of the fight and the end at the bank.
#include <gtest/gtest.h>

#include <algorithm>

#include "cast/cast_support.h"
#include "cast/lure_motion.h"
#include "flow/prompt.h"
#include "flow/turn_cycle.h"
#include "support/case_names.h"

namespace tomiro {
namespace {

using namespace casttest;

constexpr Rgb kMagenta = rgb(255, 0, 255);

// Bottom for makeBackground: from x = 73 on, each column's first bottom pixel lies at scene y =
// −140, picture row 380.
int flatBottom140(int) { return -140; }

// A game in its first cast, on a background whose bottom lies at y = −140.
void readyOnFlatBottom(GameHarness& h) {
  readyToCast(h);
  useBackground(h, makeBackground(h.sim, flatBottom140));
  // No zones: no bite and no class unless a test paints its own.
  paintZones(h, {});
  // Set directly so the log line written at the bank carries cast number 1 without a swing being
  // thrown.
  h.st().CAST_NUM = 1;
}

// These only schedule the event at virtual time t; it takes effect once runUntil passes t.
void leftDown(GameHarness& h, std::int64_t t) { h.sim.mouseDown(t, kPlayfield, MouseButton::Left); }
void leftUp(GameHarness& h, std::int64_t t) { h.sim.mouseUp(t, kPlayfield, MouseButton::Left); }
void rightDown(GameHarness& h, std::int64_t t) { h.sim.mouseDown(t, kPlayfield, MouseButton::Right); }

// Whether any pixel within one of playfield pixel (c, r) has this colour.
bool colourNear(GameHarness& h, int c, int r, Rgb colour) {
  // Checking the 3×3 block around (c, r) lets a line drawn one pixel off its ideal path still
  // count.
  const auto* play = h.game.f1.picP->surface();
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (play->pixel(c + dx, r + dy) == colour) return true;
  return false;
}

// ------------------------------------------------------------------ sinking

struct SinkCase {
  // SINK_SPEED under test: the units the lure drops per sinking tick.
  int speed;
  int ticks;    // the tick that finds the bottom
  float rest;   // where the corner then rests
};

class Sinking : public ::testing::TestWithParam<SinkCase> {};

TEST_P(Sinking, StopsAboveTheBottomAtTheExpectedTick) {
  const SinkCase c = GetParam();
  GameHarness h;
  readyOnFlatBottom(h);
  h.st().SINK_SPEED = c.speed;
  const std::int64_t landing = h.now() + 100;
  landAt(h, landing, 400);

  // Sinking ticks fall every 200 ms after landing, so 100 ms past tick ticks − 1 the lure sits at
  // −speed·(ticks − 1); for speed 7 that is 18 ticks, y = −126.
  h.sim.runUntil(landing + 200 * (c.ticks - 1) + 100);
  EXPECT_FALSE(h.st().LURE_ON_BOTTOM);
  EXPECT_EQ(h.st().LURE_Y, static_cast<float>(-c.speed * (c.ticks - 1)));
  EXPECT_TRUE(h.game.f1.tmrDOWN->running());

  // The tick that finds the bottom moves nothing: the lure rests where the previous tick left it,
  // and the sinking timer stops.
  h.sim.runUntil(landing + 200 * c.ticks + 100);
  EXPECT_TRUE(h.st().LURE_ON_BOTTOM);
  EXPECT_EQ(h.st().LURE_Y, c.rest);
  EXPECT_FALSE(h.game.f1.tmrDOWN->running());
  // More than 9 and at most 9 + speed above the first bottom pixel.
  EXPECT_GT(c.rest - 9, -140.0f);
  // Speed 7: −126 − 9 = −135 lies above −140, while one more step gives −135 − 7 = −142, inside
  // the bottom.
  EXPECT_LE(c.rest - 9 - c.speed, -140.0f);

  h.sim.runUntil(h.now() + 2000);
  EXPECT_EQ(h.st().LURE_Y, c.rest) << "a lure on the bottom stays there";
  // Sinking never moves it sideways from the landing x.
  EXPECT_EQ(h.st().LURE_X, 400.0f);
}

std::string caseName(const SinkCase& c) { return "Speed" + std::to_string(c.speed); }
TOMIRO_PRINTED_BY_CASE_NAME(SinkCase)

INSTANTIATE_TEST_SUITE_P(BySinkSpeed, Sinking,
                         ::testing::Values(SinkCase{7, 19, -126}, SinkCase{5, 27, -130},
                                           SinkCase{3, 44, -129}),
                         tomiro::testing::byCaseName);

// Without SINK_SPEED set, the two ticks by landing + 500 give −6, three units each.
TEST(Sinking, StopsWhenTheGameHasEnded) {
  GameHarness h;
  readyOnFlatBottom(h);
  const std::int64_t landing = h.now() + 100;
  landAt(h, landing, 400);
  h.sim.runUntil(landing + 500);
  ASSERT_EQ(h.st().LURE_Y, -6.0f);
  // Set between ticks: the tick at landing + 600 must neither move the lure nor leave its timer
  // running.
  h.st().GAME_END = true;
  h.sim.runUntil(landing + 1100);
  EXPECT_EQ(h.st().LURE_Y, -6.0f);
  EXPECT_FALSE(h.game.f1.tmrDOWN->running());
}

// ------------------------------------------------------------------ retrieve

TEST(Retrieve, AtTheSurfaceMovesLeftUntilTheBankAndLogsNothing) {
  GameHarness h;
  readyOnFlatBottom(h);
  const std::int64_t landing = h.now() + 100;
  landAt(h, landing, 400);
  // The press comes before the first sinking tick at landing + 200, so the lure stays at y = 0 and
  // sinking stops.
  const std::int64_t press = landing + 50;  // before the first sinking tick
  leftDown(h, press);

  // Retrieve ticks come every 200 ms after the press, 8 units left each: five give 400 − 40 = 360.
  h.sim.runUntil(press + 200 * 5 + 100);
  EXPECT_EQ(h.st().LURE_X, 360.0f);
  EXPECT_EQ(h.st().LURE_Y, 0.0f);
  EXPECT_FALSE(h.game.f1.tmrDOWN->running());
  EXPECT_TRUE(h.game.f1.tmrRUAR->running());

  // 33 ticks give 400 − 264 = 136, still at or right of 131 and so still in the water.
  h.sim.runUntil(press + 200 * 33 + 100);
  EXPECT_EQ(h.st().LURE_X, 136.0f);
  EXPECT_TRUE(h.st().LURE_IN_WATER);

  // Tick 34 reaches 128, left of 131: the cast ends at the ready prompt, and with no bite the log
  // line reads "- - -".
  h.sim.runUntil(press + 200 * 34 + 300);
  EXPECT_LT(h.st().LURE_X, 131.0f);
  EXPECT_EQ(h.prompt(), flow::kPromptCasting);
  EXPECT_TRUE(h.game.f1.chkCOMENT->visible());
  EXPECT_FALSE(h.st().LURE_IN_WATER);
  EXPECT_FALSE(h.game.f1.tmrRUAR->running());
  ASSERT_FALSE(logLines(h).empty());
  EXPECT_EQ(logLines(h).back(), logLine(1, "- - -"));
}

TEST(Retrieve, ReleaseLetsTheLureSinkAgain) {
  GameHarness h;
  readyOnFlatBottom(h);
  const std::int64_t landing = h.now() + 100;
  landAt(h, landing, 400);
  leftDown(h, landing + 50);
  leftUp(h, landing + 50 + 200 * 3 + 100);
  h.sim.runUntil(landing + 50 + 200 * 3 + 100 + 200 * 2 + 100);
  // Three retrieve ticks (400 → 376), then after the release two sinking ticks of 3 take y from 0
  // to −6 with x unchanged.
  EXPECT_EQ(h.st().LURE_X, 376.0f);
  EXPECT_EQ(h.st().LURE_Y, -6.0f);
  EXPECT_TRUE(h.game.f1.tmrDOWN->running());
  EXPECT_FALSE(h.game.f1.tmrRUAR->running());
}

TEST(Retrieve, BlockedByARiseOfTheBottomOnlyClimbs) {
  GameHarness h;
  readyToCast(h);
  // A step: the bottom lies at −100 left of x = 300 and at −200 from there on.
  useBackground(h, makeBackground(h.sim, [](int x) { return x < 300 ? -100 : -200; }));
  paintZones(h, {});
  h.st().SINK_SPEED = 5;
  const std::int64_t landing = h.now() + 100;
  landAt(h, landing, 310);
  // 30 ticks of 5 put the corner at −150: below the −100 bottom on the left and above the −200
  // bottom under the landing x.
  const std::int64_t press = landing + 200 * 30 + 100;  // in mid-water at −150
  leftDown(h, press);

  h.sim.runUntil(press + 200 * 1 + 100);
  // First retrieve tick: 8 left to 302 and 4 up, from −150 to −146.
  ASSERT_EQ(h.st().LURE_Y, -146.0f);
  EXPECT_EQ(h.st().LURE_X, 302.0f);
  h.sim.runUntil(press + 200 * 8 + 100);
  EXPECT_EQ(h.st().LURE_X, 302.0f) << "the wall ahead blocks the lure";
  // Stepping on to 294 would enter the −100 bottom left of x = 300, so the lure stays at 302 and
  // rises 4 per tick: seven more ticks give −146 + 28 = −118.
  EXPECT_EQ(h.st().LURE_Y, -118.0f) << "a retrieve from mid-water only rises";
  EXPECT_FALSE(h.game.f1.tmrDOWN->running());
  h.sim.runUntil(press + 200 * 13 + 100);
  EXPECT_EQ(h.st().LURE_X, 302.0f);
  h.sim.runUntil(press + 200 * 14 + 100);
  // Tick 14 is the first to move it the full 8 units left.
  EXPECT_EQ(h.st().LURE_X, 294.0f) << "free once the point ahead is above the bottom";
}

struct CreepCase {
  int speed;
  float rest;
  bool creeps;  // stays on the bottom rather than rising away from it
};

class RetrieveFromTheBottom : public ::testing::TestWithParam<CreepCase> {};

TEST_P(RetrieveFromTheBottom, HeavyLuresCreepLightOnesRise) {
  const CreepCase c = GetParam();
  GameHarness h;
  readyOnFlatBottom(h);
  h.st().SINK_SPEED = c.speed;
  const std::int64_t landing = h.now() + 100;
  landAt(h, landing, 600);
  // 50 ticks give every speed time to reach the bottom; the slowest, speed 3, needs 44.
  const std::int64_t press = landing + 200 * 50;
  // Stops 50 ms before the press, so the rest position is checked before any retrieve.
  h.sim.runUntil(press - 50);
  ASSERT_TRUE(h.st().LURE_ON_BOTTOM);
  ASSERT_EQ(h.st().LURE_Y, c.rest);
  leftDown(h, press);

  // The highest y over the next twenty ticks tells a creep along the bottom from a rise away from
  // it.
  float highest = c.rest;
  for (int tick = 1; tick <= 20; ++tick) {
    h.sim.runUntil(press + 200 * tick + 100);
    highest = std::max(highest, h.st().LURE_Y);
    EXPECT_GT(h.st().LURE_Y - 9, -140.0f) << "never sinks into the bottom";
  }
  // On a flat bottom nothing blocks the lure: 20 ticks of 8 take x from 600 to 440.
  EXPECT_EQ(h.st().LURE_X, 600.0f - 8 * 20);
  if (c.creeps) {
    EXPECT_LT(highest, c.rest + 10);
  } else {
    EXPECT_GT(h.st().LURE_Y, c.rest + 15);
  }
}

std::string caseName(const CreepCase& c) { return "Speed" + std::to_string(c.speed); }
TOMIRO_PRINTED_BY_CASE_NAME(CreepCase)

INSTANTIATE_TEST_SUITE_P(BySinkSpeed, RetrieveFromTheBottom,
                         ::testing::Values(CreepCase{7, -126, true}, CreepCase{5, -130, true},
                                           CreepCase{3, -129, false}),
                         tomiro::testing::byCaseName);

// Under the command bar the playfield shows the bar, never the bottom: a lure
// deep in place 2's trench is not blocked sideways there.
TEST(Retrieve, DeepInTheTrenchOfPlace2IsNotBlockedUnderTheBar) {
  GameHarness h;
  h.newGame();
  // From a new game, two presses of cmdPLACE select place 2, as asserted next.
  h.click("cmdPLACE");
  h.click("cmdPLACE");
  ASSERT_EQ(h.st().PLACE_NUM, 2);
  h.startCasting();
  paintZones(h, {});
  // The stage picture of place 2, where scene y maps to picture row 240 − y.
  const auto trench = h.game.pics.background(h.game.p, 2);
  const auto& stage = *trench;
  auto bottomAt = [&stage](int x, int y) { return stage.pixel(x, 240 - y) == core::kBottom; };

  // A lure corner in open water under the bar, with the trench wall right
  // beside it on the left.
  int lx = 0, ly = 0;
  // Scans depths −280 to −300 and x 200–500 for a water corner whose point 8 to the left is bottom
  // and whose point 9 right and 9 down is water; the first match is kept.
  for (int y = -280; y >= -300 && !lx; --y)
    for (int x = 200; x <= 500 && !lx; ++x)
      if (bottomAt(x - 8, y) && !bottomAt(x, y) && !bottomAt(x + 9, y - 9)) {
        lx = x;
        ly = y;
      }
  // lx stays 0 only when no such corner was found.
  ASSERT_NE(lx, 0) << "place 2 has a trench below the visible part of the playfield";

  const std::int64_t landing = h.now() + 100;
  landAt(h, landing, lx);
  // Before the first sinking tick, stops sinking and sets the lure on the bottom at the found
  // depth, as if it had sunk there.
  h.sim.at(landing + 50, [&h, ly] {
    h.game.f1.tmrDOWN->stop();
    h.st().LURE_Y = static_cast<float>(ly);
    h.st().LURE_ON_BOTTOM = true;
  });
  leftDown(h, landing + 100);
  h.sim.runUntil(landing + 100 + 200 + 50);
  // One retrieve tick at landing + 300 moves it 8 left, onto what the stage picture holds as
  // bottom, and 4 up.
  EXPECT_EQ(h.st().LURE_X, static_cast<float>(lx - 8));
  EXPECT_EQ(h.st().LURE_Y, static_cast<float>(ly + 4));
  EXPECT_TRUE(h.game.f1.tmrDOWN->running()) << "from the bottom the sinking runs beside";
}

// ------------------------------------------------------------------ bites

struct BiteCase {
  const char* name;
  bool zone;         // a 30 cm zone lies on the retrieve's path
  // Expected result text of the log line written back at the bank.
  const char* log;
};

class BiteOnTheRetrieve : public ::testing::TestWithParam<BiteCase> {};

TEST_P(BiteOnTheRetrieve, IsRememberedUntilTheBank) {
  const BiteCase c = GetParam();
  GameHarness h;
  readyOnFlatBottom(h);
  // Zone at x 300–340, y 0 to −20, on the surface path of the retrieve.
  if (c.zone) paintZones(h, {{300, 0, 340, -20, kMagenta}});
  const std::int64_t landing = h.now() + 100;
  landAt(h, landing, 400);
  const std::int64_t press = landing + 50;
  leftDown(h, press);

  // Tick 10 brings the lure to x = 320, inside the zone.
  h.sim.runUntil(press + 200 * 10 + 100);
  ASSERT_EQ(h.st().LURE_X, 320.0f);
  EXPECT_EQ(h.st().BITE_SEEN, c.zone);
  // The bite line from (131, 43) shows at its middle.
  const int midC = (131 + 320) / 2, midR = 240 - (43 + 0) / 2;
  EXPECT_EQ(colourNear(h, midC, midR, kMagenta), c.zone);
  if (c.zone) {
    EXPECT_EQ(h.st().BASS_CM, 30);
    EXPECT_EQ(h.st().BASS_W, 52);
    EXPECT_EQ(h.st().BASS_H, 23);
  } else {
    EXPECT_EQ(h.st().BASS_W, 0);
  }

  // Out of the zone again: no line, but the bite stays seen.
  h.sim.runUntil(press + 200 * 16 + 100);
  // At tick 16 the lure is at 272; the line's middle there would lie at column 201.
  EXPECT_FALSE(colourNear(h, (131 + 272) / 2, midR, kMagenta));
  EXPECT_EQ(h.st().BITE_SEEN, c.zone);

  h.sim.runUntil(press + 200 * 34 + 300);
  ASSERT_EQ(h.prompt(), flow::kPromptCasting);
  // Reaching the bank clears BITE_SEEN, after its result has gone into the log line.
  EXPECT_FALSE(h.st().BITE_SEEN);
  EXPECT_EQ(logLines(h).back(), logLine(1, c.log));
}

std::string caseName(const BiteCase& c) { return std::string(c.name); }
TOMIRO_PRINTED_BY_CASE_NAME(BiteCase)

INSTANTIATE_TEST_SUITE_P(ZoneOrNot, BiteOnTheRetrieve,
                         ::testing::Values(BiteCase{"ThroughAZone", true, "アタリ"},
                                           BiteCase{"ThroughOpenWater", false, "- - -"}),
                         tomiro::testing::byCaseName);

TEST(Bite, SeenBeforeAReelInIsStillLogged) {
  GameHarness h;
  readyOnFlatBottom(h);
  paintZones(h, {{360, 0, 390, -20, kMagenta}});
  const std::int64_t landing = h.now() + 100;
  landAt(h, landing, 400);
  // Four retrieve ticks from 400 reach 368, inside the zone's 360–390.
  const std::int64_t release = landing + 50 + 200 * 4 + 100;  // at x = 368, in the zone
  leftDown(h, landing + 50);
  leftUp(h, release);
  // Eight sinking ticks take it to −24, below the zone, before the right press.
  rightDown(h, release + 200 * 8 + 100);
  // Runs to 50 ms before the right press, so the state checked is the one the reel-in starts from.
  h.sim.runUntil(release + 200 * 8 + 50);
  ASSERT_TRUE(h.st().BITE_SEEN);
  ASSERT_EQ(h.st().LURE_X, 368.0f);
  ASSERT_EQ(h.st().LURE_Y, -24.0f);
  // The lure at −24 lies outside the zone, so the press hooks nothing, yet the bite seen earlier
  // is still logged at the bank.
  h.sim.runUntil(h.now() + 3000);
  EXPECT_FALSE(h.st().BASS_HOOKED);
  ASSERT_EQ(h.prompt(), flow::kPromptCasting);
  EXPECT_EQ(logLines(h).back(), logLine(1, "アタリ"));
}

// ------------------------------------------------------------------ reel-in

TEST(ReelIn, ThroughAZoneShowsNoBiteAndTakesNoClass) {
  GameHarness h;
  readyOnFlatBottom(h);
  paintZones(h, {{300, -30, 380, -90, core::bassClass(40).zoneColor}});
  const std::int64_t landing = h.now() + 100;
  landAt(h, landing, 400);
  // 30 sinking ticks of the default 3 put the lure at (400, −90), right of the zone.
  const std::int64_t press = landing + 200 * 30 + 100;  // at −90, right of the zone
  rightDown(h, press);

  // The reel-in starts within the press's own event and stops the sinking.
  h.sim.runUntil(press + 10);
  ASSERT_EQ(h.st().LURE_Y, -90.0f);
  EXPECT_TRUE(h.st().REELING_IN);
  EXPECT_TRUE(h.game.f1.tmrRETURN->running());
  EXPECT_FALSE(h.game.f1.tmrDOWN->running());
  // The white line from the lifted rod at (80, 136) to the lure.
  EXPECT_TRUE(colourNear(h, (80 + 400) / 2, 240 - (136 - 90) / 2, rgb(255, 255, 255)));

  h.sim.runUntil(press + 150 * 2 + 50);
  // Reel-in steps come every 150 ms: two steps of 24 left and 12 up take (400, −90) to (352, −66).
  ASSERT_EQ(h.st().LURE_X, 352.0f);
  ASSERT_EQ(h.st().LURE_Y, -66.0f);  // inside the zone
  EXPECT_FALSE(h.st().BITE_SEEN);

  // Twelve steps plus margin bring the lure back to the bank.
  h.sim.runUntil(press + 150 * 12 + 300);
  ASSERT_EQ(h.prompt(), flow::kPromptCasting);
  EXPECT_FALSE(h.st().BITE_SEEN);
  // No class was taken on the way, so the fields keep their cleared values.
  EXPECT_EQ(h.st().BASS_CM, 0);
  EXPECT_EQ(h.st().BASS_W, 0);
  EXPECT_EQ(logLines(h).back(), logLine(1, "- - -"));
}

TEST(ReelIn, IgnoresPressesAndEndsAtAnyNonLeftRelease) {
  GameHarness h;
  readyOnFlatBottom(h);
  const std::int64_t landing = h.now() + 100;
  landAt(h, landing, 600);
  rightDown(h, landing + 500);
  leftDown(h, landing + 600);   // no retrieve while reeling
  rightDown(h, landing + 650);  // no strike either
  h.sim.mouseDown(landing + 660, kPlayfield, MouseButton::Middle);
  h.sim.mouseUp(landing + 700, kPlayfield, MouseButton::Middle);
  // At 680 the middle button is down but not yet up; neither the left nor the second right press
  // has changed anything.
  h.sim.runUntil(landing + 680);
  EXPECT_TRUE(h.st().REELING_IN);
  EXPECT_FALSE(h.game.f1.tmrRUAR->running());
  // The middle release at 700 ends the reel-in and restarts sinking.
  h.sim.runUntil(landing + 710);
  EXPECT_FALSE(h.st().REELING_IN);
  EXPECT_FALSE(h.game.f1.tmrRETURN->running());
  EXPECT_TRUE(h.game.f1.tmrDOWN->running());
  // It sinks again from where it is.
  const float x = h.st().LURE_X, y = h.st().LURE_Y;
  h.sim.runUntil(landing + 710 + 200);
  EXPECT_EQ(h.st().LURE_X, x);
  // The next tick drops it by the default 3 with x unchanged.
  EXPECT_EQ(h.st().LURE_Y, y - 3);
}

TEST(ReelIn, ALeftReleaseMeanwhileRestartsASinkingThatStopsAtOnce) {
  GameHarness h;
  readyOnFlatBottom(h);
  const std::int64_t landing = h.now() + 100;
  landAt(h, landing, 600);
  leftDown(h, landing + 50);
  rightDown(h, landing + 300);
  // The left release at 400 restarts the sinking timer although the reel-in goes on.
  leftUp(h, landing + 400);
  h.sim.runUntil(landing + 410);
  EXPECT_TRUE(h.st().REELING_IN);
  EXPECT_TRUE(h.game.f1.tmrDOWN->running());
  const float y = h.st().LURE_Y;
  h.sim.runUntil(landing + 610);
  // Its first tick, about 200 ms later, stops the timer without moving the lure down.
  EXPECT_FALSE(h.game.f1.tmrDOWN->running());
  EXPECT_GE(h.st().LURE_Y, y) << "the sinking tick moved nothing";
}

// ------------------------------------------------------------------ strike

TEST(Strike, InsideAZoneHooksTheBassOfItsClass) {
  GameHarness h;
  readyOnFlatBottom(h);
  // 50 cm zone at x 380–440, y 0 to −40, around the landing point (400, 0).
  paintZones(h, {{380, 0, 440, -40, core::bassClass(50).zoneColor}});
  const std::int64_t landing = h.now() + 100;
  landAt(h, landing, 400);
  rightDown(h, landing + 300);  // sinking, never retrieved: no bite was shown
  // The strike happens within the press's event: one ms later the bass is hooked, its class taken
  // from the zone colour, and only the fight timer runs.
  h.sim.runUntil(landing + 300 + 1);
  EXPECT_TRUE(h.st().BASS_HOOKED);
  EXPECT_FALSE(h.st().REELING_IN);
  EXPECT_EQ(h.st().BASS_CM, 50);
  EXPECT_EQ(h.st().BASS_W, 60);
  EXPECT_EQ(h.st().BASS_H, 25);
  EXPECT_FALSE(h.game.f1.tmrDOWN->running());
  EXPECT_FALSE(h.game.f1.tmrRETURN->running());
  EXPECT_TRUE(h.game.f1.tmrBASS->running());
}

TEST(Strike, KeepsAClassTakenEarlier) {
  GameHarness h;
  readyOnFlatBottom(h);
  paintZones(h, {{380, 0, 440, -40, core::bassClass(70).zoneColor}});
  // A class already taken, 40 cm at 56 × 24, must survive a strike in a 70 cm zone.
  h.st().BASS_CM = 40;
  h.st().BASS_W = 56;
  h.st().BASS_H = 24;
  const std::int64_t landing = h.now() + 100;
  landAt(h, landing, 400);
  rightDown(h, landing + 300);  // below the surface, where the fight goes on
  h.sim.runUntil(landing + 301);
  EXPECT_TRUE(h.st().BASS_HOOKED);
  EXPECT_EQ(h.st().BASS_CM, 40);
  EXPECT_EQ(h.st().BASS_W, 56);
}

struct PullCase {
  int pullType;
  // Expected change of LURE_X and LURE_Y on a left press for that pull type.
  float dx;
  float dy;
};

class PullDuringTheFight : public ::testing::TestWithParam<PullCase> {};

TEST_P(PullDuringTheFight, MovesTheBassByTheLineColour) {
  const PullCase c = GetParam();
  GameHarness h;
  readyOnFlatBottom(h);
  // Puts the game straight into a fight at (400, −100) with the case's pull type, without a cast.
  h.sim.at(h.now() + 10, [&h, c] {
    h.st().LURE_IN_WATER = true;
    h.st().BASS_HOOKED = true;
    h.st().LURE_X = 400;
    h.st().LURE_Y = -100;
    h.st().PULL_TYPE = static_cast<PullType>(c.pullType);
  });
  rightDown(h, h.now() + 20);
  h.sim.mouseDown(h.now() + 30, kPlayfield, MouseButton::Middle);
  // Neither the right press nor the middle press has moved the lure by now.
  h.sim.runUntil(h.now() + 35);
  EXPECT_EQ(h.st().LURE_X, 400.0f) << "only the left button pulls";
  EXPECT_EQ(h.st().LURE_Y, -100.0f);
  leftDown(h, h.now() + 10);
  h.sim.runUntil(h.now() + 20);
  // A left press moves the lure by the case's offset within 10 ms.
  EXPECT_EQ(h.st().LURE_X, 400 + c.dx);
  EXPECT_EQ(h.st().LURE_Y, -100 + c.dy);
}

std::string caseName(const PullCase& c) { return "Type" + std::to_string(c.pullType); }
TOMIRO_PRINTED_BY_CASE_NAME(PullCase)

INSTANTIATE_TEST_SUITE_P(ByPullType, PullDuringTheFight,
                         ::testing::Values(PullCase{0, -32, 12}, PullCase{1, 0, 12},
                                           PullCase{2, 32, 0}),
                         tomiro::testing::byCaseName);

// ------------------------------------------------------------------ classes

struct ClassCase {
  Rgb colour;
  int cm, w, h;
};

TEST(TakeClass, FollowsTheZoneColourTable) {
  const ClassCase cases[] = {
      {core::bassClass(30).zoneColor, 30, 52, 23}, {core::bassClass(40).zoneColor, 40, 56, 24}, {core::bassClass(50).zoneColor, 50, 60, 25},
      {core::bassClass(60).zoneColor, 60, 64, 26}, {core::bassClass(70).zoneColor, 70, 64, 26},
      {rgb(0, 255, 0), 30, 11, 7},            // any other colour: 30 cm, size kept
      {core::kNoBass, 99, 11, 7},     // no bass: nothing changes
  };
  // A fresh harness for each colour, seeded with 99 cm at 11 × 7 so that any field takeClass
  // leaves alone shows up unchanged.
  for (const ClassCase& c : cases) {
    GameHarness h;
    h.st().BASS_CM = 99;
    h.st().BASS_W = 11;
    h.st().BASS_H = 7;
    cast::takeClass(h.game, c.colour);
    EXPECT_EQ(h.st().BASS_CM, c.cm) << std::hex << c.colour;
    EXPECT_EQ(h.st().BASS_W, c.w) << std::hex << c.colour;
    EXPECT_EQ(h.st().BASS_H, c.h) << std::hex << c.colour;
  }
}

// ------------------------------------------------------------------ end of the cast

struct LastCastCase {
  int castNum;
  const char* prompt;
};

class BackAtTheBank : public ::testing::TestWithParam<LastCastCase> {};

TEST_P(BackAtTheBank, EndsTheGameAfterTheLastCast) {
  const LastCastCase c = GetParam();
  GameHarness h;
  readyOnFlatBottom(h);
  // Set directly so the bank is reached on this cast number.
  h.st().CAST_NUM = static_cast<std::int16_t>(c.castNum);
  const std::int64_t landing = h.now() + 100;
  // From x = 200, nine retrieve ticks of 8 reach 128, left of 131, about 1850 ms after the press
  // and before the record-window clicks.
  landAt(h, landing, 200);
  leftDown(h, landing + 50);
  // The record window opens by itself at game over: register if asked, close.
  h.sim.click(landing + 3000, "Form4.cmdREGIST");
  h.sim.click(landing + 3500, "Form4.cmdCLOSE");
  h.sim.runUntil(landing + 5000);
  EXPECT_EQ(h.prompt(), c.prompt);
  EXPECT_TRUE(h.st().INPUT_LOCK);
  const auto lines = logLines(h);
  EXPECT_NE(std::find(lines.begin(), lines.end(), logLine(c.castNum, "- - -")), lines.end());
  // On the last cast the record window was shown modally once and cmdRUAR stays disabled; on
  // earlier casts cmdRUAR is enabled for the next one.
  if (c.castNum >= kCastsPerGame) {
    EXPECT_FALSE(h.game.f1.cmdRUAR->enabled());
    EXPECT_EQ(h.sim.modalCount("Form4"), 1);
  } else {
    EXPECT_TRUE(h.game.f1.cmdRUAR->enabled());
  }
}

// Instance names Cast followed by the cast number, as the test listing shows them.
std::string caseName(const LastCastCase& c) { return "Cast" + std::to_string(c.castNum); }
TOMIRO_PRINTED_BY_CASE_NAME(LastCastCase)

INSTANTIATE_TEST_SUITE_P(Casts, BackAtTheBank,
                         ::testing::Values(LastCastCase{kCastsPerGame - 1, "キャスティング"},
                                           LastCastCase{kCastsPerGame, "新規ゲーム？"}),
                         tomiro::testing::byCaseName);

}  // namespace
}  // namespace tomiro
