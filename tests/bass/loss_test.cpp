// Losing the bass on the simulation: the prompt and log by the lure-loss rule,
// the slack line on the playfield, and what acknowledging the loss costs.
#include <gtest/gtest.h>

#include "bass/loss.h"
#include "bass_fixture.h"
#include "flow/prompt.h"
#include "platform/platform.h"
#include "record/record_window.h"
#include "core/frame.h"
#include "support/case_names.h"

namespace tomiro::bass::testing {
namespace {

// The colour the slack line is searched for in the pixels around the curve's middle point.
constexpr Rgb kWhite = platform::rgb(255, 255, 255);

// Adds helpers that bring a hooked bass to an escape and read the record log.
class Losses : public BassGame {
 protected:
  // Reads the record window's message label; the checks look for substrings in it, so earlier
  // lines in the log do not matter.
  std::string log() { return h.sim.control("Form4.lblMSG")->text(); }

  // Fights a bass of class cm to an escape on a tick that makes FIGHT_TICK `tick`.
  void escapeOn(int cm, int tick) {
    h.sim.queueRandom({kLightBlue});
    hook(cm, 400, -60);
    // The red tick below advances FIGHT_TICK by one modulo 4, so the tick before `tick` is stored;
    // for tick 0 that is 3, which wraps to 0.
    st.FIGHT_TICK = static_cast<std::int16_t>((tick + 3) % 4);
    // With the lure at x 790 this helper relies on the red line's outward pull to end the fight in
    // an escape.
    st.LURE_X = 790;
    fightTick(kRed);
  }
};

// Each case gives a class, the FIGHT_TICK at the escape and whether the lure goes with the bass.
// The rows agree with the LossRules table in rules_test, e.g. 50 cm loses the lure only on tick 1.
struct LossCase {
  int cm, tick;
  bool lureLost;
};

class LossByClassAndTick : public Losses, public ::testing::WithParamInterface<LossCase> {};

TEST_P(LossByClassAndTick, PromptAndLogFollowTheLureLossRule) {
  const LossCase& c = GetParam();
  escapeOn(c.cm, c.tick);
  // A lost lure and a plain loss each get their own prompt. Either way the checkbox shows
  // unchecked, input stays locked, the fight timer stops, and FIGHT_TICK and BASS_W are cleared.
  EXPECT_EQ(h.prompt(), c.lureLost ? flow::kPromptLostLure : flow::kPromptLost);
  EXPECT_TRUE(g.f1.chkCOMENT->visible());
  EXPECT_FALSE(g.f1.chkCOMENT->checked());
  EXPECT_TRUE(st.INPUT_LOCK);
  EXPECT_TRUE(st.BASS_HOOKED) << "the hooked flag stays until the next cast";
  EXPECT_FALSE(g.f1.tmrBASS->running());
  EXPECT_EQ(st.FIGHT_TICK, 0);
  EXPECT_EQ(st.BASS_W, 0);
  // "_0． バラシ" or "_0． バラシ＆": the log line of code 1 or 7.
  const std::string text = log();
  EXPECT_NE(text.find("バラシ"), std::string::npos);
  // Every loss logs バラシ; only a lost lure adds the ＆ suffix, so the check is an exact match
  // against lureLost.
  EXPECT_EQ(text.find("バラシ＆") != std::string::npos, c.lureLost);
}

// Yields names such as Class50_Tick1_LureLost, so each row of the rule shows in the test list.
std::string caseName(const LossCase& c) {
  return "Class" + std::to_string(c.cm) + "_Tick" + std::to_string(c.tick) +
         (c.lureLost ? "_LureLost" : "_LureKept");
}
TOMIRO_PRINTED_BY_CASE_NAME(LossCase)

INSTANTIATE_TEST_SUITE_P(
    Rule, LossByClassAndTick,
    ::testing::Values(LossCase{30, 1, false}, LossCase{40, 0, false}, LossCase{50, 1, true},
                      LossCase{50, 2, false}, LossCase{50, 0, false}, LossCase{60, 0, true},
                      LossCase{60, 1, false}, LossCase{60, 2, true}, LossCase{60, 3, false},
                      LossCase{70, 3, true}),
    tomiro::testing::byCaseName);

TEST_F(Losses, EscapeStopsTheFightSoundAndPlaysTheStrikeSound) {
  escapeOn(40, 1);
  // With sound off the recorded list would be empty, so the checks below have nothing to look at.
  if (!st.SOUND_ON) GTEST_SKIP() << "no sounds in this build";
  const auto& sounds = h.sim.sounds();
  // Guards the sounds[size - 2] read: the stop of the fight sound must come right before the play
  // of slot 104.
  ASSERT_GE(sounds.size(), 2u);
  const auto& last = sounds.back();
  const auto& beforeLast = sounds[sounds.size() - 2];
  EXPECT_EQ(beforeLast.op, sim::SimPlatform::SoundOp::Stop);
  EXPECT_EQ(last.op, sim::SimPlatform::SoundOp::Play);
  EXPECT_EQ(last.slot, 104);
}

class SlackLine : public Losses, public ::testing::WithParamInterface<std::pair<int, bool>> {};

TEST_P(SlackLine, WhiteCurveOnThePlayfieldOnlyWithTheLureOrTheBurstAtItsEnd) {
  const auto [cm, lureLost] = GetParam();
  // Lure 3 is chosen so the kept-lure check below can match the imgR[3] sprite.
  st.LURE_NUM = 3;
  escapeOn(cm, lureLost ? 0 : 1);  // 70 always takes the lure; 30 never
  const platform::Surface& field = g.f1.play.raw();
  const BezierPoints pt = BEZ_PT(cm);
  // The curve's end point, where the lure or the burst is drawn.
  const int e = pt[3].x;

  // The curve's middle point lies near the water line, far from any sprite.
  const double mx = (pt[0].x + 3.0 * pt[1].x + 3.0 * pt[2].x + pt[3].x) / 8;
  const double my = (pt[0].y + 3.0 * pt[1].y + 3.0 * pt[2].y + pt[3].y) / 8;
  // A 3×3 neighbourhood absorbs the truncation of mx and my and the pen's width.
  bool white = false;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      white = white || field.pixel(static_cast<int>(mx) + dx, static_cast<int>(my) + dy) == kWhite;
  EXPECT_TRUE(white) << "no white line near pixel (" << mx << ", " << my << ")";

  if (lureLost) {
    // Sprite rows are 240 minus the scene y. The burst sits 6 left of the end at scene y 178 (row
    // 62), and a kept lure sits at the end at scene y 158 (row 82).
    EXPECT_GT(spriteMatch(field, *g.pics.imgMLOST, *g.pics.imgLOST, e - 6, 240 - 178), 0.9);
  } else {
    EXPECT_GT(spriteMatch(field, *g.pics.imgMR[3], *g.pics.imgR[3], e, 240 - 158), 0.9);
  }

  // The pen is the playfield's own again.
  EXPECT_EQ(h.sim.inspection().penWidth(field), 2);
  EXPECT_EQ(h.sim.inspection().penColor(field), platform::rgb(0, 0, 0));

  // Nothing of it reached the stage: it holds just the angler with the rod up.
  const platform::PictureRef stage = h.sim.inspection().snapshot(*g.f1.picBACK);
  // Redraws the stage with frame 18 alone. If any of the 800×600 pixels differ, the loss drawing
  // leaked onto picBACK.
  core::composeFrame(g, 18);
  const platform::PictureRef bare = h.sim.inspection().snapshot(*g.f1.picBACK);
  int differing = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) differing += stage->pixel(x, y) != bare->pixel(x, y);
  EXPECT_EQ(differing, 0);
}

// The cases cover both ends: 30 cm never loses its lure, and 70 cm always does.
INSTANTIATE_TEST_SUITE_P(Ends, SlackLine,
                         ::testing::Values(std::pair{30, false}, std::pair{70, true}),
                         [](const auto& info) { return "Class" + std::to_string(info.param.first); });

// A plain loss charges no cast and keeps every zone. It opens no lure window and returns to
// casting with the cast button enabled.
TEST_F(Losses, PlainLossKeepsTheZonesAndReturnsToReady) {
  escapeOn(40, 1);
  const SpotRecord spot0 = st.BASS_SPOT[0];
  const std::int16_t casts = st.CAST_NUM;
  h.clickPrompt();
  EXPECT_EQ(h.prompt(), flow::kPromptCasting);
  EXPECT_EQ(st.CAST_NUM, casts);
  EXPECT_EQ(st.BASS_SPOT[0].x, spot0.x);
  EXPECT_EQ(st.BASS_SPOT[0].y, spot0.y);
  EXPECT_EQ(h.sim.modalCount("Form2"), 0);
  EXPECT_TRUE(g.f1.cmdING->enabled());
}

TEST_F(Losses, LostLureCostsACastForcesTheLureWindowAndPlacesNewZones) {
  st.CAST_NUM = 5;
  escapeOn(70, 1);
  ASSERT_EQ(h.prompt(), flow::kPromptLostLure);
  // These clicks are scheduled ahead; they land while the lure window is shown modally after the
  // prompt click. They pick lure 6 and close the window.
  h.sim.click(h.now() + 1000, "Form2.chkRUAR(6)");
  h.sim.click(h.now() + 1500, "Form2.cmdCLOSE");
  h.clickPrompt();
  ASSERT_TRUE(runUntil([&] { return h.prompt() == flow::kPromptCasting; }));
  // The lost lure costs a cast (5 to 6), and SET_BASS places new zones. The chosen lure 6 brings
  // sink speed 7.
  EXPECT_EQ(st.CAST_NUM, 6);
  EXPECT_NE(log().find("ルアー損失！"), std::string::npos);
  EXPECT_EQ(h.sim.modalCount("Form2"), 1);
  EXPECT_EQ(st.LURE_NUM, 6);
  EXPECT_EQ(st.SINK_SPEED, 7);
  // SET_BASS repainted the map that the test had filled with one colour.
  EXPECT_EQ(g.f1.water.read(100, -10), kZoneBackground);
}

// castBefore is the cast count going in and castAfter the expected count. lureLine says whether
// "ルアー損失！" should appear.
struct LastCastCase {
  std::int16_t castBefore, castAfter;
  bool lureLine;
};

class LostLureAtTheEnd : public Losses, public ::testing::WithParamInterface<LastCastCase> {};

// On the last casts a lost lure ends the game. The record window opens instead of the lure window,
// and input stays locked with search disabled.
TEST_P(LostLureAtTheEnd, EndsTheGameWithoutTheLureWindow) {
  const LastCastCase& c = GetParam();
  st.CAST_NUM = c.castBefore;
  escapeOn(70, 2);
  ASSERT_EQ(h.prompt(), flow::kPromptLostLure);
  // The record window opens for the summary; close it.
  h.sim.click(h.now() + 1000, "Form4.cmdREGIST");
  h.sim.click(h.now() + 1500, "Form4.cmdCLOSE");
  h.clickPrompt();
  ASSERT_TRUE(runUntil([&] { return h.prompt() == flow::kPromptNewGame; }));
  EXPECT_EQ(st.CAST_NUM, c.castAfter);
  EXPECT_EQ(log().find("ルアー損失！") != std::string::npos, c.lureLine);
  EXPECT_EQ(h.sim.modalCount("Form2"), 0);
  EXPECT_EQ(h.sim.modalCount("Form4"), 1);
  EXPECT_TRUE(st.INPUT_LOCK);
  EXPECT_FALSE(g.f1.cmdSERCH->enabled());
}

// Names the two cases by their position among the last casts.
std::string caseName(const LastCastCase& c) {
  return std::string(c.lureLine ? "OneBeforeTheLast" : "TheLast");
}
TOMIRO_PRINTED_BY_CASE_NAME(LastCastCase)

INSTANTIATE_TEST_SUITE_P(Casts, LostLureAtTheEnd,
                         ::testing::Values(LastCastCase{kCastsPerGame - 1, kCastsPerGame, true},
                                           LastCastCase{kCastsPerGame, kCastsPerGame, false}),
                         tomiro::testing::byCaseName);

}  // namespace
}  // namespace tomiro::bass::testing
