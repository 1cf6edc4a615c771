// The bass rules that need no playfield: stages, pulls, sprites, loss, catch.
#include <gtest/gtest.h>

#include <set>

#include "bass/catch_window.h"
#include "bass/fight.h"
#include "bass/loss.h"
#include "bass/search.h"
#include "zones/zones.h"

namespace tomiro::bass {
namespace {

using zones::SpotRule;
using zones::stageOf;
using zones::stageRules;
using zones::zoneSize;

// BIG_GET picks the stage, and the stage picks the classes of spots 1 to 4. BIG_GET 0 gives the
// smallest stock, 1 to 4 the middle one and 5 or more the largest. A multiset compares the classes
// regardless of spot order while still counting duplicates.
TEST(StageRules, BigGetChoosesTheStockOfTheLake) {
  struct Case {
    int bigGet;
    std::multiset<int> classes;  // spots 1 to 4
  };
  const Case cases[] = {
      {0, {30, 40, 40, 50}}, {1, {40, 40, 50, 60}}, {4, {40, 40, 50, 60}},
      {5, {50, 60, 60, 70}}, {9, {50, 60, 60, 70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bigGet);
    const auto& rules = stageRules(stageOf(c.bigGet));
    std::multiset<int> got;
    for (int spot = 1; spot <= 4; ++spot) got.insert(rules[spot].cm);
    EXPECT_EQ(got, c.classes);
    EXPECT_EQ(rules[0].cm, 50) << "spot 0 is always the extra 50 cm";
  }
}

TEST(StageRules, EveryZoneStaysBetweenX200AndX800AndBelowY24) {
  for (int stage = 0; stage < 3; ++stage) {
    for (const SpotRule& rule : stageRules(stage)) {
      SCOPED_TRACE(rule.cm);
      const platform::Size size = zoneSize(rule.cm);
      // With x drawn from 200 to 200 + xRange, the zone's right edge reaches exactly 800 at the
      // far end and never passes it.
      EXPECT_EQ(200 + rule.xRange + size.w, 800);  // rightmost corner's right edge
      EXPECT_GE(rule.yMin, 24);
    }
  }
}

TEST(MarkerRules, OneMarkerPerClassCentredOnItsZone) {
  struct Case {
    int cm, marker;
    platform::Point offset;
  };
  const Case cases[] = {{30, 1, {0, 0}},   {40, 2, {-4, 2}},  {50, 3, {-8, 4}},
                        {60, 4, {-12, 6}}, {70, 4, {-12, 6}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cm);
    EXPECT_EQ(markerOf(c.cm), c.marker);
    // Centring gives offset = ((w − 64) / 2, (32 − h) / 2). The 40 cm offset (−4, 2) thus means a
    // 56×28 zone; 70 cm shares marker 4 and its offset with 60 cm.
    EXPECT_EQ(markerOffset(c.marker), c.offset);
    // The 64×32 marker is centred on the zone rectangle.
    const platform::Size z = zoneSize(c.cm);
    EXPECT_EQ(2 * c.offset.x, z.w - 64);
    EXPECT_EQ(2 * c.offset.y, 32 - z.h);
  }
}

TEST(FightRules, IntervalAfterTheFirstTickByClass) {
  // Classes up to 50 share 500; only 60 and 70 tick faster.
  EXPECT_EQ(fightInterval(30), 500);
  EXPECT_EQ(fightInterval(40), 500);
  EXPECT_EQ(fightInterval(50), 500);
  EXPECT_EQ(fightInterval(60), 400);
  EXPECT_EQ(fightInterval(70), 300);
}

TEST(FightRules, RandomDrawGivesLightBlueOnceYellowTwiceRedTwiceInFive) {
  struct Case {
    double r;
    platform::Rgb color;
    PullType type;
  };
  // Each pair checks both sides of a 0.2 boundary. [0, 0.2) gives light blue, [0.2, 0.4) and [0.6,
  // 0.8) give yellow, and the rest gives red.
  const Case cases[] = {
      {0.0, kLineLightBlue, PullType::Up},   {0.1999, kLineLightBlue, PullType::Up},
      {0.2, kLineYellow, PullType::InAndUp}, {0.3999, kLineYellow, PullType::InAndUp},
      {0.4, kLineRed, PullType::Out},        {0.5999, kLineRed, PullType::Out},
      {0.6, kLineYellow, PullType::InAndUp}, {0.7999, kLineYellow, PullType::InAndUp},
      {0.8, kLineRed, PullType::Out},        {0.9999, kLineRed, PullType::Out},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    const Pull pull = pullFor(c.r);
    EXPECT_EQ(pull.color, c.color);
    EXPECT_EQ(pull.type, c.type);
  }
}

TEST(FightRules, RiseAndLandingSpritesEndFourBelowTheWaterLine) {
  struct Case {
    int cm;
    SurfaceSprites s;
  };
  const Case cases[] = {{30, {16, 56, 20, 7, 46, 11}},
                        {40, {20, 64, 24, 10, 52, 14}},
                        {50, {24, 72, 28, 13, 58, 17}},
                        {60, {28, 80, 32, 16, 64, 20}},
                        {70, {28, 80, 32, 16, 64, 20}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cm);
    const SurfaceSprites s = surfaceSprites(c.cm);
    EXPECT_EQ(s.rizeY, c.s.rizeY);
    EXPECT_EQ(s.rizeW, c.s.rizeW);
    EXPECT_EQ(s.rizeH, c.s.rizeH);
    EXPECT_EQ(s.getY, c.s.getY);
    EXPECT_EQ(s.getW, c.s.getW);
    EXPECT_EQ(s.getH, c.s.getH);
    // For each sprite, y minus height is −4, e.g. the 30 cm rise sprite has 16 − 20 = −4.
    EXPECT_EQ(s.rizeY - s.rizeH, -4);
    EXPECT_EQ(s.getY - s.getH, -4);
  }
}

TEST(LossRules, LureLostByClassAndFightTick) {
  // Rows: class; columns: FIGHT_TICK 0, 1, 2, 3.
  struct Row {
    int cm;
    bool lost[4];
  };
  // Only 70 cm loses the lure on every tick and 30 and 40 cm never do; 50 and 60 cm depend on the
  // tick.
  const Row rows[] = {
      {30, {false, false, false, false}}, {40, {false, false, false, false}},
      {50, {false, true, false, false}},  {60, {true, false, true, false}},
      {70, {true, true, true, true}},
  };
  for (const Row& row : rows)
    for (int tick = 0; tick < 4; ++tick)
      EXPECT_EQ(lureLostBy(row.cm, tick), row.lost[tick]) << row.cm << " cm, tick " << tick;
}

TEST(LossRules, SlackLineRisesToTheTopAndEndsFartherForBiggerBass) {
  struct Case {
    int cm;
    BezierPoints pt;
  };
  // Every curve starts at (60, 114), pulls toward rows 0 and 240, and ends on row 84. The end x
  // grows by 75 per class, from 300 to 600.
  const Case cases[] = {
      {30, {{{60, 114}, {125, 0}, {175, 240}, {300, 84}}}},
      {40, {{{60, 114}, {156, 0}, {219, 240}, {375, 84}}}},
      {50, {{{60, 114}, {187, 0}, {263, 240}, {450, 84}}}},
      {60, {{{60, 114}, {218, 0}, {307, 240}, {525, 84}}}},
      {70, {{{60, 114}, {250, 0}, {350, 240}, {600, 84}}}},
      {0, {{{60, 114}, {125, 0}, {175, 240}, {300, 84}}}},  // no class: as 30
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cm);
    EXPECT_EQ(BEZ_PT(c.cm), c.pt);
  }
}

TEST(CatchRules, MeasuredSizeIsTheClassPlusZeroToNine) {
  for (int cm : {30, 40, 50, 60, 70}) {
    SCOPED_TRACE(cm);
    // The measured size is the class plus the tenths digit of r. So 0.0999 adds 0, 0.1 adds 1 and
    // 0.9999 adds 9.
    EXPECT_EQ(landedCmFor(cm, 0.0), cm);
    EXPECT_EQ(landedCmFor(cm, 0.0999), cm);
    EXPECT_EQ(landedCmFor(cm, 0.1), cm + 1);
    EXPECT_EQ(landedCmFor(cm, 0.9999), cm + 9);
  }
}

TEST(CatchRules, SizeTextHasNoBlankBeforeTheUnit) {
  EXPECT_EQ(sizeText(30), "30cm!");
  EXPECT_EQ(sizeText(47), "47cm!");
  EXPECT_EQ(sizeText(79), "79cm!");
}

TEST(CatchRules, PhotoGrowsWithTheSizeAroundColumn110) {
  // Rects are x, y, w, h, and each is centred near column 110: 78 + 65 / 2 = 110.5, the same as 43
  // + 135 / 2 and 29 + 163 / 2.
  EXPECT_EQ(photoGeometry(30), (platform::Rect{78, 34, 65, 175}));
  EXPECT_EQ(photoGeometry(65), (platform::Rect{43, 34, 135, 350}));
  EXPECT_EQ(photoGeometry(79), (platform::Rect{29, 34, 163, 420}));
  // From 69 cm on the bass hangs past the bottom of the 400-row photo.
  EXPECT_LE(34 + photoGeometry(68).h, 400);
  EXPECT_GT(34 + photoGeometry(69).h, 400);
}

TEST(CatchRules, BigGetCountsBigClassesAndReachesTheTopOnlyAfterTheLateCast) {
  constexpr int late = kBigGetLateCast, last = kCastsPerGame;
  struct Case {
    std::int16_t bigGet;
    int cm, cast;
    std::int16_t after;
  };
  // 30 and 40 cm never count, whatever the measured size. 50 cm and up add one while the count is
  // below four. The fifth needs a cast after kBigGetLateCast, so the late cast itself still gives
  // 4, and the count stops at 5.
  const Case cases[] = {
      {0, 30, 3, 0},     {0, 40, 3, 0},         {2, 40, last - 1, 2},  // the class decides, not the size
      {0, 50, 3, 1},     {1, 60, 8, 2},         {3, 70, late - 1, 4},  // the first four count one each
      {4, 50, late, 4},  {4, 50, late + 1, 5},  {4, 70, last, 5},      // a fifth: only after the late cast
      {5, 50, last, 5},  {5, 40, late + 1, 5},                         // five stays five
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.bigGet << " + " << c.cm << " cm at cast " << c.cast);
    EXPECT_EQ(bigGetAfterCatch(c.bigGet, c.cm, c.cast), c.after);
  }
}

}  // namespace
}  // namespace tomiro::bass
