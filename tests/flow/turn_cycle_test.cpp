// The game's states, the prompt button and the command bar.
#include <gtest/gtest.h>

#include "flow/prompt.h"
#include "flow/turn_cycle.h"
#include "support/harness.h"
#include "record/record_window.h"
#include "support/case_names.h"

namespace tomiro {
namespace {

using platform::MouseButton;
using testing::GameHarness;

// Lists the five command-bar buttons the state checks compare; cmdEXIT is left out because it
// follows its own rule while casting and is checked on its own.
std::vector<platform::Control*> commands(Game& g) {
  return {g.f1.cmdING, g.f1.cmdRUAR, g.f1.cmdPLACE, g.f1.cmdSERCH, g.f1.cmdHELP};
}

// Returns true as soon as one of the six play timers runs, so a false result means all six are
// stopped.
bool anyPlayTimerRunning(Game& g) {
  for (auto* t : {g.f1.tmrGET.get(), g.f1.tmrRIZE.get(), g.f1.tmrRETURN.get(), g.f1.tmrDOWN.get(),
                  g.f1.tmrBASS.get(), g.f1.tmrRUAR.get()})
    if (t->running()) return true;
  return false;
}

// Puts a failure caption on the prompt the way a failed cast or a loss does.
void showFailure(GameHarness& h, const char* caption, int castNum) {
  // The cast count is set before the caption because acknowledging the prompt reads it: a count of
  // kCastsPerGame ends the game, a lower one returns to the ready state.
  h.st().CAST_NUM = static_cast<std::int16_t>(castNum);
  // The result of promptOf is dereferenced unchecked, so the caption must be one of the state
  // captions, such as flow::kPromptLost; any other text would dereference an empty optional.
  flow::showPrompt(h.game, *flow::promptOf(caption));
  h.st().INPUT_LOCK = true;
}

// The record window opens by itself at game over; register a name if one is
// asked for, then close it.
void closeRecordWhenShown(GameHarness& h, std::int64_t t) {
  // Both clicks are queued on the simulation clock, 200 apart, and fire only when a later run or
  // modal wait reaches those times; the caller must queue them before the action that opens the
  // window.
  h.sim.click(t, "Form4.cmdREGIST");
  h.sim.click(t + 200, "Form4.cmdCLOSE");
}

// Walks one harness through no game, ready, casting and a shown failure, checking the bar and the
// playfield lock at each step.
TEST(States, EachStateEnablesTheBarAndLocksThePlayfieldAsListed) {
  GameHarness h;
  h.boot();
  // No game.
  EXPECT_EQ(h.prompt(), "新規ゲーム？");
  for (auto* c : commands(h.game)) EXPECT_FALSE(c->enabled()) << c->name();
  EXPECT_TRUE(h.st().INPUT_LOCK);

  // In the ready state the bar is usable while INPUT_LOCK keeps the playfield locked until casting
  // starts.
  h.newGame();  // Ready.
  EXPECT_EQ(h.prompt(), "キャスティング");
  EXPECT_TRUE(h.game.f1.chkCOMENT->visible());
  for (auto* c : commands(h.game)) EXPECT_TRUE(c->enabled()) << c->name();
  EXPECT_TRUE(h.st().INPUT_LOCK);

  h.startCasting();  // Casting.
  EXPECT_FALSE(h.game.f1.chkCOMENT->visible());
  for (auto* c : commands(h.game)) EXPECT_FALSE(c->enabled()) << c->name();
  // While casting, the bar is disabled but the exit button stays enabled.
  EXPECT_TRUE(h.game.f1.cmdEXIT->enabled());
  EXPECT_FALSE(h.st().INPUT_LOCK);
  EXPECT_FALSE(anyPlayTimerRunning(h.game));

  // Cast 3 is far from the last cast, so acknowledging returns to ready rather than ending the
  // game.
  showFailure(h, flow::kPromptEarlyPress, 3);  // Failure shown.
  for (auto* c : commands(h.game)) EXPECT_FALSE(c->enabled()) << c->name();
  h.clickPrompt();
  EXPECT_EQ(h.prompt(), "キャスティング");
  for (auto* c : commands(h.game)) EXPECT_TRUE(c->enabled()) << c->name();
  EXPECT_TRUE(h.st().INPUT_LOCK);
}

TEST(States, NewGameShowsTheStartingBarAndTheStandingAngler) {
  GameHarness h;
  h.newGame();
  EXPECT_EQ(h.game.f1.lblNUM->text(), std::to_string(kCastsPerGame) + " 投");
  EXPECT_EQ(h.game.f1.lblGET->text(), "0 匹");
  EXPECT_EQ(h.game.f1.cmdSERCH->text(), "バス探査  " + std::to_string(kSearchesAtStart));
  EXPECT_TRUE(h.game.f1.cmdSERCH->enabled());
  // The standing angler stands on place 0.
  const auto* play = h.game.f1.picP->surface();
  // The offsets trace the drawing position: playfield (10, 110) matches angler pixel (10, 10), so
  // imgM[0] sits at (0, 100); playfield (45, 220) matches foot pixel (4, 20), so imgFOOT[0] sits
  // at (41, 200).
  EXPECT_EQ(play->pixel(10, 240 - 130), h.game.pics.imgM[0]->pixel(10, 10));
  EXPECT_EQ(play->pixel(45, 240 - 20), h.game.pics.imgFOOT[0]->pixel(4, 20));
}

TEST(States, TwoNewGamesInARowStartFromTheSameValues) {
  GameHarness h;
  h.newGame();
  GameState& s = h.st();
  // Leave traces of a played game everywhere a new game must reset.
  s.CAST_NUM = kCastsPerGame;
  s.GET_NUM = 3;
  s.TOTAL_KG = 125;
  s.MAX_CM = 47;
  s.BASS_CM = 50;
  s.BIG_GET = 5;
  s.PLACE_NUM = 2;
  s.LURE_NUM = 6;
  s.SINK_SPEED = 7;
  s.SERCH_NUM = 0;
  s.RANK_POS = 3;
  s.GAME_END = true;
  h.game.f1.tmrBASS->setInterval(500);
  h.game.f1.tmrRIZE->setInterval(200);
  // The closing clicks fall at +2000 and +2200, inside the run(3000) below, which lets the
  // game-over record window open and close before the new-game prompt is checked.
  closeRecordWhenShown(h, h.now() + 2000);
  // CAST_NUM equal to kCastsPerGame makes the acknowledgement end the game, and a new game has to
  // undo every trace set above.
  showFailure(h, flow::kPromptLost, kCastsPerGame);
  h.clickPrompt();
  h.run(3000);
  ASSERT_EQ(h.prompt(), "新規ゲーム？");
  h.clickPrompt();
  EXPECT_EQ(h.prompt(), "キャスティング");
  EXPECT_EQ(s.CAST_NUM, 0);
  EXPECT_EQ(s.GET_NUM, 0);
  EXPECT_EQ(s.TOTAL_KG, 0);
  EXPECT_EQ(s.MAX_CM, 0);
  EXPECT_EQ(s.BASS_CM, 0);
  EXPECT_EQ(s.BIG_GET, 0);
  EXPECT_EQ(s.PLACE_NUM, 0);
  EXPECT_EQ(s.LURE_NUM, 0);
  EXPECT_EQ(s.SINK_SPEED, kSinkSpeeds[0]);
  EXPECT_EQ(s.SERCH_NUM, kSearchesAtStart);
  EXPECT_EQ(s.RANK_POS, 0);
  EXPECT_FALSE(s.GAME_END);
  EXPECT_EQ(h.game.f1.tmrBASS->interval(), kFightStartInterval);
  EXPECT_EQ(h.game.f1.tmrRIZE->interval(), kRiseStartInterval);
  EXPECT_EQ(h.game.f1.lblNUM->text(), std::to_string(kCastsPerGame) + " 投");
}

// SET_INIT must clear the per-cast flags and timers but keep the lure and bass geometry and
// FIGHT_TICK unchanged; the last five checks pin that.
TEST(States, SetInitStopsEveryTimerAndLeavesTheLureGeometry) {
  GameHarness h;
  h.newGame();
  GameState& s = h.st();
  s.LURE_X = 321.5f;
  s.LURE_Y = -77.0f;
  s.BASS_W = 60;
  s.BASS_H = 25;
  s.FIGHT_TICK = 2;
  s.BITE_SEEN = s.BASS_HOOKED = s.LURE_ON_BOTTOM = s.CAST_ARMED = s.REELING_IN = true;
  s.PULL_TYPE = PullType::Out;
  h.game.f1.tmrDOWN->start();
  h.game.f1.tmrBASS->start();
  flow::SET_INIT(h.game);
  EXPECT_FALSE(anyPlayTimerRunning(h.game));
  EXPECT_FALSE(s.BITE_SEEN || s.BASS_HOOKED || s.LURE_ON_BOTTOM || s.CAST_ARMED || s.REELING_IN);
  EXPECT_EQ(s.PULL_TYPE, PullType::InAndUp);
  EXPECT_FALSE(s.INPUT_LOCK);
  EXPECT_EQ(s.LURE_X, 321.5f);
  EXPECT_EQ(s.LURE_Y, -77.0f);
  EXPECT_EQ(s.BASS_W, 60);
  EXPECT_EQ(s.BASS_H, 25);
  EXPECT_EQ(s.FIGHT_TICK, 2);
}

// A right click starts the game, and a middle click then starts casting, so any button's release
// acts on the prompt.
TEST(Prompt, RightButtonReleaseActsLikeLeft) {
  GameHarness h;
  h.boot();
  h.clickPrompt(MouseButton::Right);
  EXPECT_EQ(h.prompt(), "キャスティング");
  h.clickPrompt(MouseButton::Middle);
  EXPECT_FALSE(h.game.f1.chkCOMENT->visible());
  EXPECT_FALSE(h.st().INPUT_LOCK);
}

// One acknowledged failure: a readable name, the caption shown, the cast count at that moment and
// whether acknowledging should end the game.
struct FailureCase {
  const char* name;
  const char* caption;
  int cast;
  bool gameOver;
};

class FailureAcknowledged : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailureAcknowledged, LeadsToReadyOrToTheEndOfTheGame) {
  const FailureCase& c = GetParam();
  GameHarness h;
  h.newGame();
  h.startCasting();
  showFailure(h, c.caption, c.cast);
  // Only the game-over cases open the record window, so only they need its closing clicks queued.
  if (c.gameOver) closeRecordWhenShown(h, h.now() + 1000);
  h.clickPrompt();
  h.run(2000);
  // The count stays at c.cast, so the acknowledgement itself adds no cast for these captions.
  EXPECT_EQ(h.st().CAST_NUM, c.cast) << "acknowledging counts no cast";
  if (c.gameOver) {
    EXPECT_EQ(h.prompt(), "新規ゲーム？");
    EXPECT_EQ(h.sim.modalCount("Form4"), 1);
    for (auto* cmd : commands(h.game)) EXPECT_FALSE(cmd->enabled()) << cmd->name();
  } else {
    EXPECT_EQ(h.prompt(), "キャスティング");
    EXPECT_EQ(h.sim.modalCount("Form4"), 0);
    for (auto* cmd : commands(h.game)) EXPECT_TRUE(cmd->enabled()) << cmd->name();
  }
  EXPECT_TRUE(h.game.f1.chkCOMENT->visible());
  EXPECT_TRUE(h.st().INPUT_LOCK);
  EXPECT_FALSE(anyPlayTimerRunning(h.game));
}

// Names repeat across cases, such as two Lost entries, so the suffix from gameOver keeps every
// generated test name distinct.
std::string caseName(const FailureCase& c) {
  return std::string(c.name) + (c.gameOver ? "_OnTheLastCast" : "_OneBefore");
}
TOMIRO_PRINTED_BY_CASE_NAME(FailureCase)

INSTANTIATE_TEST_SUITE_P(
    Captions, FailureAcknowledged,
    ::testing::Values(FailureCase{"Lost", flow::kPromptLost, kCastsPerGame - 1, false},
                      FailureCase{"EarlyPress", flow::kPromptEarlyPress, kCastsPerGame - 1, false},
                      FailureCase{"EarlyRelease", flow::kPromptEarlyRelease, kCastsPerGame - 1, false},
                      FailureCase{"LatePress", flow::kPromptLatePress, kCastsPerGame - 1, false},
                      FailureCase{"Lost", flow::kPromptLost, kCastsPerGame, true},
                      FailureCase{"EarlyPress", flow::kPromptEarlyPress, kCastsPerGame, true},
                      FailureCase{"EarlyRelease", flow::kPromptEarlyRelease, kCastsPerGame, true},
                      FailureCase{"LatePress", flow::kPromptLatePress, kCastsPerGame, true},
                      FailureCase{"LostLure", flow::kPromptLostLure, kCastsPerGame, true}),
    tomiro::testing::byCaseName);

// A lost lure costs a cast when acknowledged: from kCastsPerGame - 1 it reaches kCastsPerGame, the
// label reads 0, and the game ends without the lure window.
TEST(Prompt, LostLureOnTheLastButOneCastCountsTheLastCastAndEndsTheGame) {
  GameHarness h;
  h.newGame();
  showFailure(h, flow::kPromptLostLure, kCastsPerGame - 1);
  closeRecordWhenShown(h, h.now() + 1000);
  h.clickPrompt();
  h.run(2000);
  EXPECT_EQ(h.st().CAST_NUM, kCastsPerGame);
  EXPECT_EQ(h.game.f1.lblNUM->text(), "0 投");
  EXPECT_EQ(h.sim.modalCount("Form2"), 0) << "no lure window when no cast is left";
  EXPECT_EQ(h.prompt(), "新規ゲーム？");
}

// From cast 7 the lost lure brings the count to 8; the lure window opens once and is closed by the
// click queued at +500.
TEST(Prompt, LostLureEarlierCostsACastForcesTheLureWindowAndPlacesNewBass) {
  GameHarness h;
  h.newGame();
  const auto before = h.st().BASS_SPOT;
  showFailure(h, flow::kPromptLostLure, 7);
  h.sim.click(h.now() + 500, "Form2.cmdCLOSE");
  h.clickPrompt();
  h.run(1000);
  EXPECT_EQ(h.st().CAST_NUM, 8);
  EXPECT_EQ(h.game.f1.lblNUM->text(), std::to_string(kCastsPerGame - 8) + " 投");
  EXPECT_EQ(h.sim.modalCount("Form2"), 1);
  EXPECT_EQ(h.prompt(), "キャスティング");
  // Counts as moved when at least one of the five spots differs, not all of them.
  bool moved = false;
  for (int i = 0; i < 5; ++i)
    moved |= before[i].x != h.st().BASS_SPOT[i].x || before[i].y != h.st().BASS_SPOT[i].y;
  EXPECT_TRUE(moved);
}

TEST(Commands, PlaceCyclesThroughEveryPlaceWithANewPlacementEachTime) {
  GameHarness h;
  h.newGame();
  for (int step = 1; step <= kPlaces; ++step) {
    // With step equal to kPlaces the remainder is 0, so the last click wraps back to the first
    // place.
    const int expected = step % kPlaces;  // back to place 0 after the last
    const auto before = h.st().BASS_SPOT;
    h.run(1000);  // a new clock for the reseed
    h.click("cmdPLACE");
    EXPECT_EQ(h.st().PLACE_NUM, expected);
    // The playfield shows that place's bottom under the standing angler.
    EXPECT_EQ(h.game.f1.picP->surface()->pixel(700, 500),
              h.game.pics.background(h.game.p, expected)->pixel(700, 500));
    bool moved = false;
    for (int i = 0; i < 5; ++i)
      moved |= before[i].x != h.st().BASS_SPOT[i].x || before[i].y != h.st().BASS_SPOT[i].y;
    EXPECT_TRUE(moved) << "place " << expected;
    EXPECT_EQ(h.prompt(), "キャスティング");
    EXPECT_TRUE(h.game.f1.chkCOMENT->visible());
    EXPECT_TRUE(h.st().INPUT_LOCK);
    EXPECT_TRUE(h.game.f1.cmdPLACE->enabled());
  }
}

TEST(Commands, RecordAndHelpReturnToReadyWithoutCountingACast) {
  struct Case {
    const char* command;
    const char* window;
    const char* close;
  };
  for (const Case& c : {Case{"cmdING", "Form4", "Form4.cmdCLOSE"},
                        Case{"cmdHELP", "Form6", "Form6.cmdHIDE"}}) {
    GameHarness h;
    h.newGame();
    // The close is queued first, since the command opens a modal window that waits until that
    // click fires.
    h.sim.click(h.now() + 300, c.close);
    h.click(c.command);
    EXPECT_EQ(h.sim.modalCount(c.window), 1) << c.command;
    EXPECT_EQ(h.prompt(), "キャスティング");
    EXPECT_TRUE(h.game.f1.chkCOMENT->visible());
    EXPECT_TRUE(h.st().INPUT_LOCK);
    EXPECT_EQ(h.st().CAST_NUM, 0);
    for (auto* cmd : commands(h.game)) EXPECT_TRUE(cmd->enabled()) << cmd->name();
  }
}

// A right press on the cast label sets BIG_GET and the search count to 4; the search button only
// becomes enabled when the next ready state, here reached through cmdPLACE, sets the bar again.
TEST(Commands, HiddenGrantOnTheCastLabel) {
  GameHarness h;
  h.newGame();
  GameState& s = h.st();
  // With no searches left, showSearchCount followed by SET_CMD_TRUE leaves the search button
  // disabled, which the assertion confirms as the starting point.
  s.SERCH_NUM = 0;
  flow::showSearchCount(h.game);
  flow::SET_CMD_TRUE(h.game);
  ASSERT_FALSE(h.game.f1.cmdSERCH->enabled());

  h.sim.mouseDown(h.now(), "Form1.lblCAST", MouseButton::Left);
  // Running one tick delivers the queued press before the count is read.
  h.run(1);
  EXPECT_EQ(s.SERCH_NUM, 0) << "a left press grants nothing";

  h.sim.mouseDown(h.now(), "Form1.lblCAST", MouseButton::Right);
  h.run(1);
  EXPECT_EQ(s.BIG_GET, 4);
  EXPECT_EQ(s.SERCH_NUM, 4);
  EXPECT_EQ(h.game.f1.cmdSERCH->text(), "バス探査  4");
  EXPECT_FALSE(h.game.f1.cmdSERCH->enabled()) << "enabled only at the next ready state";
  h.click("cmdPLACE");
  EXPECT_TRUE(h.game.f1.cmdSERCH->enabled());
}

TEST(Commands, HiddenGrantWorksDuringACast) {
  GameHarness h;
  h.newGame();
  h.startCasting();
  h.sim.mouseDown(h.now(), "Form1.lblCAST", MouseButton::Right);
  h.run(1);
  // During a cast the same grant applies, giving kHiddenGrantSearches searches.
  EXPECT_EQ(h.st().SERCH_NUM, kHiddenGrantSearches);
}

TEST(Counters, CastAndCatchLabels) {
  GameHarness h;
  h.newGame();
  // Each SET_CAST_COUNT counts one cast and shows the casts left: from 0 the label reads
  // kCastsPerGame - 1, and from kCastsPerGame - 1 it reads 0.
  flow::SET_CAST_COUNT(h.game);
  EXPECT_EQ(h.game.f1.lblNUM->text(), std::to_string(kCastsPerGame - 1) + " 投");
  // SET_GET_COUNT likewise counts one catch, so the first call after a new game shows 1.
  flow::SET_GET_COUNT(h.game);
  EXPECT_EQ(h.game.f1.lblGET->text(), "1 匹");
  h.st().CAST_NUM = kCastsPerGame - 1;
  flow::SET_CAST_COUNT(h.game);
  EXPECT_EQ(h.game.f1.lblNUM->text(), "0 投");
}

}  // namespace
}  // namespace tomiro
