// Placing the bass zones on the simulation: classes and colours by stage, the
// corner ranges with their rounding, the forbidden strips, and overlaps.
#include <gtest/gtest.h>

#include <map>
#include <array>
#include <set>
#include <tuple>
#include <vector>

#include "zones/zones.h"
#include "core/bass_classes.h"
#include "core/units.h"
#include "support/harness.h"

namespace tomiro::zones {
namespace {

using platform::Rgb;

// The placement rules as the game's design states them, spot 0 first.
struct Rule {
  // Used as x = roundHalfEven(draw × xr + 200) and y = −roundHalfEven(draw × yr + ym), filling w
  // by h in colour: k30 with both draws 0.5 gives (468, −76).
  int cm, xr, yr, ym;
  Rgb color;
  int w, h;
};
// Every rule's x range plus its width ends at 800: 200 + 536 + 64 for 30 cm.
const Rule k30{30, 536, 88, 32, platform::rgb(255, 0, 255), 64, 32};
const Rule k40a{40, 544, 92, 28, platform::rgb(255, 0, 0), 56, 28};
const Rule k40b{40, 544, 272, 28, platform::rgb(255, 0, 0), 56, 28};
const Rule k50a{50, 552, 96, 84, platform::rgb(0, 0, 255), 48, 24};
// Spot 0's rule: 50 cm with the widest depth range, from 24 down to 300.
const Rule k50s0{50, 552, 276, 24, platform::rgb(0, 0, 255), 48, 24};
const Rule k60a{60, 560, 100, 140, platform::rgb(255, 255, 0), 40, 20};
const Rule k60b{60, 560, 160, 140, platform::rgb(255, 255, 0), 40, 20};
const Rule k70{70, 560, 100, 200, platform::rgb(255, 255, 255), 40, 20};
constexpr Rgb kZoneBackground = core::kNoBass;
const Rgb kZone30 = k30.color;
const Rgb kZone40 = k40a.color;
const Rgb kZone50 = k50a.color;
const Rgb kZone60 = k60a.color;

// Rules by spot, spot 0 first: BIG_GET 0 gives 30 to 50 cm, 1 to 4 gives 40 to 60, 5 and above 50
// to 70; spot 0 keeps the same rule at every stage.
std::vector<Rule> rulesFor(int bigGet) {
  if (bigGet == 0) return {k50s0, k30, k40a, k40b, k50a};
  if (bigGet < 5) return {k50s0, k40a, k40b, k50a, k60a};
  return {k50s0, k50a, k60a, k60b, k70};
}

class Zones : public ::testing::Test {
 protected:
  tomiro::testing::GameHarness h;
  Game& g = h.game;
  GameState& st = h.game.st;

  void SetUp() override { h.boot(); }

  // Takes the (x, negative y) form that SET_BASS stores in BASS_SPOT.
  Rgb at(int x, int y) const { return g.f1.water.read(x, y); }

  // Random draws in the order SET_BASS takes them: spots 1 to 4, then 0; x before y.
  void queueBySpot(const std::array<std::pair<double, double>, 5>& r) {
    std::vector<double> values;
    // Ten values in draw order: spot 1 x then y, on through spot 4, then spot 0.
    for (int spot : {1, 2, 3, 4, 0}) {
      values.push_back(r[spot].first);
      values.push_back(r[spot].second);
    }
    h.sim.queueRandom(values);
  }
};

class ZoneStages : public Zones, public ::testing::WithParamInterface<std::int16_t> {};

TEST_P(ZoneStages, FiveRectanglesOfTheStagesClassesAtTheDrawnCorners) {
  st.BIG_GET = GetParam();
  const std::vector<Rule> rules = rulesFor(st.BIG_GET);
  // x spread out so that no two zones touch; y mid-range.
  const std::array<std::pair<double, double>, 5> r{
      {{0.8, 0.5}, {0.0, 0.5}, {0.2, 0.5}, {0.4, 0.5}, {0.6, 0.5}}};
  queueBySpot(r);
  SET_BASS(g);

  std::set<Rgb> expectedColours{kZoneBackground};
  for (int spot = 0; spot < 5; ++spot) {
    SCOPED_TRACE(::testing::Message() << "spot " << spot);
    const Rule& rule = rules[spot];
    // Spot 0 at BIG_GET 0 with draws (0.8, 0.5): x = round(441.6 + 200) = 642, y = −round(138 +
    // 24) = −162.
    const int x = core::roundHalfEven(r[spot].first * rule.xr + 200);
    const int y = -core::roundHalfEven(r[spot].second * rule.yr + rule.ym);
    EXPECT_EQ(st.BASS_SPOT[spot].x, x);
    EXPECT_EQ(st.BASS_SPOT[spot].y, y);
    // From (x, y) to (x + w, y − h), and not a pixel more.
    EXPECT_EQ(at(x, y), rule.color);
    EXPECT_EQ(at(x + rule.w, y - rule.h), rule.color);
    // One pixel past each side, at its middle, must still be background.
    EXPECT_EQ(at(x - 1, y - rule.h / 2), kZoneBackground);
    EXPECT_EQ(at(x + rule.w + 1, y - rule.h / 2), kZoneBackground);
    EXPECT_EQ(at(x + rule.w / 2, y + 1), kZoneBackground);
    EXPECT_EQ(at(x + rule.w / 2, y - rule.h - 1), kZoneBackground);
    expectedColours.insert(rule.color);
  }
  std::set<Rgb> colours;
  // The whole 800 by 360 map must hold only the background and this stage's colours, so nothing
  // else was painted.
  for (int py = 0; py < 360; ++py)
    for (int px = 0; px < 800; ++px) colours.insert(g.f1.picWATER->pixel(px, py));
  EXPECT_EQ(colours, expectedColours);
}

INSTANTIATE_TEST_SUITE_P(BigGet, ZoneStages, ::testing::Values(0, 1, 3, 4, 5, 9),
                         [](const auto& info) { return "BigGet" + std::to_string(info.param); });

TEST_F(Zones, CornersStayInRangeAndNothingReachesTheForbiddenStrips) {
  std::set<std::pair<int, int>> distinct;
  for (int i = 0; i < 600; ++i) {
    // Cycles BIG_GET through 0, 2 and 5, one stage from each rule set.
    st.BIG_GET = static_cast<std::int16_t>(i % 3 == 0 ? 0 : i % 3 == 1 ? 2 : 5);
    h.run(1);  // the generator is reseeded from the clock
    SET_BASS(g);
    const std::vector<Rule> rules = rulesFor(st.BIG_GET);
    for (int spot = 0; spot < 5; ++spot) {
      const SpotRecord c = st.BASS_SPOT[spot];
      const Rule& rule = rules[spot];
      ASSERT_GE(c.x, 200);
      ASSERT_LE(c.x, 200 + rule.xr);
      // The right edge stays on the 800-wide map; every range is sized to end exactly there.
      ASSERT_LE(c.x + rule.w, 800);
      ASSERT_LE(c.y, -rule.ym);
      ASSERT_GE(c.y, -(rule.ym + rule.yr));
      ASSERT_LE(c.y, -24);
    }
    distinct.insert({st.BASS_SPOT[0].x, st.BASS_SPOT[0].y});
    // Every 50th placement, the 288,000-pixel map is scanned for paint in the left 200 columns or
    // the top 24 rows.
    if (i % 50 == 0) {
      const platform::Surface& map = *g.f1.picWATER;
      for (int py = 0; py < 360; ++py)
        for (int px = 0; px < 800; ++px)
          if (px < 200 || py < 24) {
            ASSERT_EQ(map.pixel(px, py), kZoneBackground) << px << "," << py;
          }
    }
  }
  // Spot 0 alone has 553 by 277 possible corners, so more than 500 distinct among 600 shows that
  // each placement drew afresh.
  EXPECT_GT(distinct.size(), 500u) << "placements should differ from one to the next";
}

TEST_F(Zones, RoundingHalvesToEvenMakesTheRangeEndsHalfAsFrequent) {
  // An even grid of draws: every value of a range then comes up equally
  // often, except its two ends, which come up half as often.
  constexpr int kN = 5600;
  for (std::int16_t bigGet : {0, 5}) {
    SCOPED_TRACE(::testing::Message() << "BIG_GET " << bigGet);
    st.BIG_GET = bigGet;
    const std::vector<Rule> rules = rulesFor(bigGet);
    std::vector<std::map<int, int>> xs(5), ys(5);
    for (int i = 0; i < kN; ++i) {
      // Draws sit at cell centres, and all ten draws take the same value, so every spot's x and y
      // walk their ranges together.
      const double r = (i + 0.5) / kN;
      h.sim.queueRandom(std::vector<double>(10, r));
      SET_BASS(g);
      for (int spot = 0; spot < 5; ++spot) {
        ++xs[spot][st.BASS_SPOT[spot].x];
        ++ys[spot][-st.BASS_SPOT[spot].y];
      }
    }
    for (int spot = 0; spot < 5; ++spot) {
      SCOPED_TRACE(::testing::Message() << "spot " << spot);
      const Rule& rule = rules[spot];
      for (auto [hist, lo, range] : {std::tuple{&xs[spot], 200, rule.xr},
                                     std::tuple{&ys[spot], rule.ym, rule.yr}}) {
        ASSERT_EQ(static_cast<int>(hist->size()), range + 1) << "every value comes up";
        ASSERT_EQ(hist->begin()->first, lo);
        ASSERT_EQ(hist->rbegin()->first, lo + range);
        // Each inner value catches a cell of width 1/range, and each end only half of one: for xr
        // 536, about 10.4 hits inside and 5.2 at each end.
        const double inner = static_cast<double>(kN) / range;
        EXPECT_NEAR(hist->begin()->second, inner / 2, 1.5);
        EXPECT_NEAR(hist->rbegin()->second, inner / 2, 1.5);
        EXPECT_NEAR(hist->at(lo + range / 2), inner, 1.5);
      }
    }
  }
}

TEST_F(Zones, ExactHalvesRoundToTheEvenNeighbour) {
  st.BIG_GET = 0;
  // Spot 1 (30 cm): 3/16 × 536 + 200 = 300.5 and 3/16 × 88 + 32 = 48.5;
  // 1/16 × 536 + 200 = 233.5 and 1/16 × 88 + 32 = 37.5.
  queueBySpot({{{0.5, 0.5}, {3.0 / 16, 3.0 / 16}, {0.9, 0.5}, {0.9, 0.9}, {0.9, 0.1}}});
  SET_BASS(g);
  // 300.5 and 48.5 round down to the even 300 and 48; rounding halves up would give 301 and 49.
  EXPECT_EQ(st.BASS_SPOT[1].x, 300);
  EXPECT_EQ(st.BASS_SPOT[1].y, -48);
  queueBySpot({{{0.5, 0.5}, {1.0 / 16, 1.0 / 16}, {0.9, 0.5}, {0.9, 0.9}, {0.9, 0.1}}});
  SET_BASS(g);
  // Here the even neighbours lie above: 233.5 gives 234 and 37.5 gives 38.
  EXPECT_EQ(st.BASS_SPOT[1].x, 234);
  EXPECT_EQ(st.BASS_SPOT[1].y, -38);
}

TEST_F(Zones, LaterZonesCoverEarlierOnesAndSpotZeroCoversAll) {
  st.BIG_GET = 0;
  // Spot 1 (30 cm) and spot 0 (50 cm) both at (200, −32); the rest far right.
  queueBySpot({{{0.0, 8.0 / 276}, {0.0, 0.0}, {0.9, 0.5}, {0.9, 0.9}, {0.9, 0.1}}});
  SET_BASS(g);
  ASSERT_EQ(st.BASS_SPOT[0].x, 200);
  ASSERT_EQ(st.BASS_SPOT[0].y, -32);
  ASSERT_EQ(st.BASS_SPOT[1].y, -32);
  // (210, −40) lies in both zones; spot 0 spans x 200 to 248, so (260, −60) lies only in spot 1's
  // 200 to 264.
  EXPECT_EQ(at(210, -40), kZone50) << "spot 0 wins";
  EXPECT_EQ(at(260, -60), kZone30) << "outside spot 0, spot 1 still shows";

  st.BIG_GET = 2;
  // Spot 2 (40 cm) and spot 4 (60 cm) both at (200, −150).
  queueBySpot({{{0.9, 0.9}, {0.9, 0.0}, {0.0, 122.0 / 272}, {0.9, 0.5}, {0.0, 0.1}}});
  SET_BASS(g);
  ASSERT_EQ(st.BASS_SPOT[2].y, -150);
  ASSERT_EQ(st.BASS_SPOT[4].y, -150);
  EXPECT_EQ(at(210, -160), kZone60) << "spot 4 is painted after spot 2";
  // x 250 is past spot 4's 40-wide zone but inside spot 2's 56.
  EXPECT_EQ(at(250, -170), kZone40);
}

// The virtual clock does not move between the two placements, so both take the same seed.
TEST_F(Zones, EachPlacementReseedsFromTheClock) {
  SET_BASS(g);
  const auto first = st.BASS_SPOT;
  for (int i = 0; i < 7; ++i) g.p.random();  // whatever drew in between
  SET_BASS(g);  // the same moment: the same seed
  for (int spot = 0; spot < 5; ++spot) {
    EXPECT_EQ(st.BASS_SPOT[spot].x, first[spot].x);
    EXPECT_EQ(st.BASS_SPOT[spot].y, first[spot].y);
  }
}

// A callback due now must not run during SET_BASS; only advancing the clock serves it.
TEST_F(Zones, PlacingNeverServesEvents) {
  bool served = false;
  h.sim.at(h.now(), [&] { served = true; });
  SET_BASS(g);
  EXPECT_FALSE(served);
  h.run(1);
  EXPECT_TRUE(served);
}

}  // namespace
}  // namespace tomiro::zones
