// The bass search on the simulation: the count on the button, the markers by
// stage over the zone corners, spot 0 last, and the resting state.
#include <gtest/gtest.h>

#include <array>

#include "bass/search.h"
#include "bass_fixture.h"
#include "flow/prompt.h"
#include "commands/command_bar.h"
#include "support/case_names.h"

namespace tomiro::bass::testing {
namespace {

class Search : public BassGame {
 protected:
  // Corners far enough apart that the markers do not touch.
  void spreadSpots() {
    for (int spot = 0; spot < 5; ++spot) st.BASS_SPOT[spot] = {220 + 110 * spot, -60};
  }

  // How well marker m shows over the corner of a spot, with m's offset.
  double markerShown(int spot, int m) {
    static const platform::Point kOffset[5] = {{}, {0, 0}, {-4, 2}, {-8, 4}, {-12, 6}};
    const SpotRecord c = st.BASS_SPOT[spot];
    return spriteMatch(g.f1.play.raw(), *g.pics.imgM_FISH[m], *g.pics.imgFISH[m],
                       c.x + kOffset[m].x, 240 - (c.y + kOffset[m].y));
  }
};

struct StageCase {
  std::int16_t bigGet;
  std::array<int, 5> markers;  // by spot 0 to 4
};

class Markers : public Search, public ::testing::WithParamInterface<StageCase> {};

TEST_P(Markers, EachZoneGetsTheMarkerOfItsClassInTheStage) {
  const StageCase& c = GetParam();
  st.BIG_GET = c.bigGet;
  st.SERCH_NUM = 3;
  spreadSpots();
  h.click("cmdSERCH");
  for (int spot = 0; spot < 5; ++spot) {
    SCOPED_TRACE(::testing::Message() << "spot " << spot);
    const int expected = c.markers[spot];
    EXPECT_GT(markerShown(spot, expected), 0.95);
    for (int other = 1; other <= 4; ++other)
      if (other != expected) {
        EXPECT_LT(markerShown(spot, other), markerShown(spot, expected));
      }
  }
}

std::string caseName(const StageCase& c) { return "BigGet" + std::to_string(c.bigGet); }
TOMIRO_PRINTED_BY_CASE_NAME(StageCase)

INSTANTIATE_TEST_SUITE_P(Stages, Markers,
                         ::testing::Values(StageCase{0, {3, 1, 2, 2, 3}},
                                           StageCase{1, {3, 2, 2, 3, 4}},
                                           StageCase{4, {3, 2, 2, 3, 4}},
                                           StageCase{5, {3, 3, 4, 4, 4}}),
                         tomiro::testing::byCaseName);

TEST_F(Search, SpotZeroIsDrawnLastOverAnyOther) {
  st.BIG_GET = 0;
  spreadSpots();
  st.BASS_SPOT[1] = st.BASS_SPOT[0];
  h.click("cmdSERCH");
  EXPECT_GT(markerShown(0, 3), 0.99);
}

TEST_F(Search, SearchShowsTheRestingStateUntilThePromptIsClicked) {
  st.SERCH_NUM = 3;
  const auto zones = st.BASS_SPOT;
  const Rgb mapSample = g.f1.water.read(st.BASS_SPOT[0].x + 1, st.BASS_SPOT[0].y - 1);
  h.click("cmdSERCH");
  EXPECT_EQ(st.SERCH_NUM, 2);
  EXPECT_EQ(g.f1.cmdSERCH->text(), "バス探査  2");
  EXPECT_EQ(h.prompt(), flow::kPromptSearch);
  EXPECT_TRUE(g.f1.chkCOMENT->visible());
  EXPECT_TRUE(st.INPUT_LOCK);
  for (auto* c : {g.f1.cmdING, g.f1.cmdRUAR, g.f1.cmdPLACE, g.f1.cmdSERCH, g.f1.cmdHELP})
    EXPECT_FALSE(c->enabled()) << c->name();
  EXPECT_TRUE(g.f1.cmdEXIT->enabled());
  EXPECT_TRUE(g.f1.Command1->hasFocus());
  EXPECT_FALSE(g.f1.tmrDOWN->running());

  // The playfield is deaf meanwhile.
  pull();
  EXPECT_FALSE(st.CAST_SWING);

  h.clickPrompt();
  EXPECT_TRUE(ready());
  EXPECT_TRUE(g.f1.cmdSERCH->enabled());
  for (int spot = 0; spot < 5; ++spot) {
    EXPECT_EQ(st.BASS_SPOT[spot].x, zones[spot].x);
    EXPECT_EQ(st.BASS_SPOT[spot].y, zones[spot].y);
  }
  EXPECT_EQ(g.f1.water.read(st.BASS_SPOT[0].x + 1, st.BASS_SPOT[0].y - 1), mapSample);
}

TEST_F(Search, LastSearchDisablesTheButtonAndTheCountNeverGoesBelowZero) {
  ASSERT_EQ(st.SERCH_NUM, 1);
  h.click("cmdSERCH");
  EXPECT_EQ(st.SERCH_NUM, 0);
  EXPECT_EQ(g.f1.cmdSERCH->text(), "バス探査  0");
  h.clickPrompt();
  ASSERT_TRUE(ready());
  EXPECT_FALSE(g.f1.cmdSERCH->enabled()) << "no searches left";
  EXPECT_TRUE(g.f1.cmdPLACE->enabled());

  // A click on the disabled button is lost; even one that got through would
  // spend nothing and show nothing.
  h.click("cmdSERCH");
  commands::onSearchClick(g);
  EXPECT_EQ(st.SERCH_NUM, 0);
  EXPECT_EQ(g.f1.cmdSERCH->text(), "バス探査  0");
  EXPECT_TRUE(ready());
}

}  // namespace
}  // namespace tomiro::bass::testing
