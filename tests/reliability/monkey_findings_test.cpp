// What the monkey found, each as the shortest script that shows it.
#include <gtest/gtest.h>

#include "zones/zones.h"
#include "record/record_fixture.h"
#include "flow/turn_cycle.h"
#include "core/game.h"
#include "support/harness.h"
#include "core/bass_classes.h"

namespace tomiro {
namespace {

using platform::MouseButton;
using testing::GameHarness;

bool anyPlayTimer(const Game& g) {
  for (const auto* t : {g.f1.tmrGET.get(), g.f1.tmrRIZE.get(), g.f1.tmrRETURN.get(),
                        g.f1.tmrDOWN.get(), g.f1.tmrBASS.get(), g.f1.tmrRUAR.get()})
    if (t->running()) return true;
  return false;
}

// The whole zone map in one colour: kZoneBackground is water without a bass.
void paintZoneMap(Game& g, platform::Rgb color) {
  g.f1.picWATER->setBackgroundPicture(nullptr);
  g.f1.picWATER->setBackgroundColor(color);
  g.f1.picWATER->clear();
}

// The lure in the water at scene point (x, y).
void placeLure(GameHarness& h, float x, float y) {
  h.st().LURE_IN_WATER = true;
  h.st().LURE_X = x;
  h.st().LURE_Y = y;
}

// A line let go over the shore drops the lure; a left click while it falls
// must not start a second swing inside the first.
TEST(MonkeyFindings, ALeftClickWhileTheLureDropsStartsNoSecondCast) {
  GameHarness h;
  h.newGame();
  h.st().CAST_NUM = kCastsPerGame - 1;
  h.startCasting();
  const std::int64_t t0 = h.now() + 100;
  h.sim.click(t0, "Form1.picP", MouseButton::Left);
  h.sim.mouseDown(t0 + 950, "Form1.picP", MouseButton::Right);  // launch at frame 10
  h.sim.mouseUp(t0 + 1760, "Form1.picP", MouseButton::Right);   // over the shore: a drop
  h.sim.click(t0 + 1850, "Form1.picP", MouseButton::Left);      // while it falls
  h.sim.mouseDown(t0 + 2800, "Form1.picP", MouseButton::Right);
  h.sim.mouseUp(t0 + 6000, "Form1.picP", MouseButton::Right);
  h.run(10000);
  EXPECT_EQ(h.st().CAST_NUM, kCastsPerGame);
  EXPECT_EQ(h.game.f1.lblNUM->text(), "0 投");
  EXPECT_TRUE(h.game.f1.chkCOMENT->visible());
  EXPECT_FALSE(anyPlayTimer(h.game)) << "a lure sinks behind the prompt \"" << h.prompt() << "\"";
}

// Holding the left button (a swing pending), a right click releases the line
// and counts the cast, a second one cancels: on the last cast that must
// end the game, not offer one more.
TEST(MonkeyFindings, ALastCastCountedAndCancelledEndsTheGame) {
  GameHarness h;
  h.newGame();
  h.st().CAST_NUM = kCastsPerGame - 1;
  h.startCasting();
  const std::int64_t t0 = h.now() + 100;
  h.sim.mouseDown(t0, "Form1.picP", MouseButton::Left);
  h.sim.click(t0 + 100, "Form1.picP", MouseButton::Right);  // the line: the last cast
  h.sim.click(t0 + 300, "Form1.picP", MouseButton::Right);  // no swing armed: cancel
  h.sim.mouseUp(t0 + 500, "Form1.picP", MouseButton::Left);
  h.sim.click(t0 + 3000, "Form4.cmdCLOSE");
  h.run(4000);
  EXPECT_EQ(h.st().CAST_NUM, kCastsPerGame);
  EXPECT_EQ(h.prompt(), "新規ゲーム？");
  EXPECT_EQ(h.sim.modalCount("Form4"), 1) << "the game-over record window";
}

// A cast that ends returns to the ready state after a 100 ms pause; a click
// on the playfield within it was served by the pump of SET_INIT with the
// playfield open, and started a swing inside the return to the ready state:
// its cast was counted, and the ready prompt then covered its failure.
TEST(MonkeyFindings, AClickWhileACastReturnsToReadyStartsNoSwing) {
  GameHarness h;
  h.newGame();
  h.st().CAST_NUM = kCastsPerGame - 1;
  h.startCasting();
  const std::int64_t t0 = h.now() + 10;
  h.sim.at(t0, [&h] { flow::SET_READY(h.game); });  // as a lure back at the bank
  h.sim.click(t0 + 50, "Form1.picP", MouseButton::Left);
  h.sim.click(t0 + 250, "Form1.picP", MouseButton::Right);
  h.sim.click(t0 + 2500, "Form4.cmdCLOSE");  // in case the game ended in there
  h.run(3000);
  EXPECT_EQ(h.st().CAST_NUM, kCastsPerGame - 1);
  EXPECT_EQ(h.prompt(), "キャスティング");
  EXPECT_EQ(h.sim.control("Form4.lblMSG")->text(), "") << "no failed cast is logged";
}

// A quick left click on a lure in the water: the press pumps events before it
// starts the retrieve, so the release served in that pump comes first and the
// retrieve runs on after the click. A second press lets the retrieve bring
// the lure to the bank inside its own pump: the cast ended, and the press then
// started the retrieve again in the ready state, where the next tick ended
// the same cast once more (a second log line, or a second game-over and a
// second ranking entry on the last cast).
TEST(MonkeyFindings, APressWhoseRetrieveEndsTheCastStartsNoTimerInTheReadyState) {
  GameHarness h;
  h.newGame();
  h.st().CAST_NUM = 5;
  h.startCasting();
  auto& g = h.game;
  paintZoneMap(g, core::kNoBass);
  placeLure(h, 135, -5);  // one retrieve step from the bank
  const std::int64_t t0 = h.now() + 10;
  h.sim.click(t0, "Form1.picP", MouseButton::Left);
  h.sim.mouseDown(t0 + 200, "Form1.picP", MouseButton::Left);  // with the retrieve's tick
  h.sim.mouseUp(t0 + 2000, "Form1.picP", MouseButton::Left);
  h.run(2500);
  EXPECT_EQ(h.prompt(), "キャスティング");
  EXPECT_TRUE(g.f1.chkCOMENT->visible());
  EXPECT_FALSE(anyPlayTimer(g));
  EXPECT_EQ(h.sim.control("Form4.lblMSG")->text(), "_5． - - -\r\n") << "one line for the cast";
}

// Right and left pressed at once on a lure in the water: the right press pumps
// before it starts the reel-in, the left one is served there and starts the
// retrieve, and both carry the lure to the bank. The first to arrive ended the
// cast; the other, resuming after its own pump, ended it again: a second log
// line, and on the last cast a second game-over that entered the same
// total into the ranking twice.
TEST(MonkeyFindings, AReelInAndARetrieveTogetherEndTheCastOnce) {
  GameHarness h;
  h.newGame();
  h.st().CAST_NUM = kCastsPerGame;
  h.st().TOTAL_KG = 77;
  h.startCasting();
  auto& g = h.game;
  paintZoneMap(g, core::kNoBass);
  // Both reach the bank on the tick they share, 600 ms on: the reel-in has
  // moved the lure 3 × 24, the retrieve 2 × 8, and either step crosses x = 131.
  placeLure(h, 220, -5);
  const std::int64_t t0 = h.now() + 10;
  h.sim.mouseDown(t0, "Form1.picP", MouseButton::Right);
  h.sim.mouseDown(t0, "Form1.picP", MouseButton::Left);
  // Name entry and close, for each record window that may open (and only
  // then: Enter in the main window would start a new game).
  for (std::int64_t t : {t0 + 3000, t0 + 6000})
    h.sim.at(t, [&h, t] {
      if (!h.sim.window("Form4")->visible()) return;
      h.sim.type(t, "q");
      h.sim.key(t + 100, platform::kKeyEnter);
      h.sim.click(t + 500, "Form4.cmdCLOSE");
    });
  h.run(8000);
  EXPECT_EQ(h.sim.modalCount("Form4"), 1) << "one game-over";
  EXPECT_EQ(h.st().RANK_KG[1], 77);
  EXPECT_NE(h.st().RANK_KG[2], 77) << "the total entered the ranking twice";
  const std::string log = h.sim.control("Form4.lblMSG")->text();
  const std::string lastCast = std::to_string(kCastsPerGame) + "．";
  EXPECT_EQ(log.find(lastCast), log.rfind(lastCast)) << log;
  EXPECT_EQ(h.prompt(), "新規ゲーム？");
}

// A retrieve through a zone takes the bass's class for the strike to come;
// a new game must not inherit it (BASS_CM starts again from 0, so the strike
// would hook a bass of no class and land it at 0 to 9 cm).
TEST(MonkeyFindings, ANewGameTakesNoClassFromTheLastGamesRetrieve) {
  GameHarness h;
  auto& g = h.game;
  h.newGame();
  h.startCasting();
  paintZoneMap(g, core::bassClass(40).zoneColor);
  placeLure(h, 400, -60);
  h.sim.mouseDown(h.now(), "Form1.picP", MouseButton::Left);  // retrieve
  h.run(300);
  h.sim.mouseUp(h.now(), "Form1.picP", MouseButton::Left);
  h.run(10);
  ASSERT_EQ(h.st().BASS_CM, 40) << "the retrieve took the zone's class";

  // The game ends there (a total of 0 takes no place) and a new one starts.
  h.sim.at(h.now(), [&g] { flow::runGameOver(g); });
  h.sim.click(h.now() + 500, "Form4.cmdCLOSE");
  h.run(600);
  ASSERT_EQ(h.prompt(), "新規ゲーム？");
  h.clickPrompt();
  ASSERT_EQ(h.prompt(), "キャスティング");
  EXPECT_EQ(h.st().BASS_CM, 0);

  h.startCasting();
  paintZoneMap(g, core::bassClass(60).zoneColor);
  placeLure(h, 400, -60);
  h.sim.click(h.now(), "Form1.picP", MouseButton::Right);  // strike
  h.run(50);
  ASSERT_TRUE(h.st().BASS_HOOKED);
  EXPECT_EQ(h.st().BASS_CM, 60);
  EXPECT_EQ(h.st().BASS_W, 64);
}

// The commands of the ready state pump events on their way back to it; a
// click on the search button served there ran a search inside the command,
// which then redrew the angler over the markers, placed new zones and enabled
// the bar under the prompt "バス位置探査 ＯＫ": a search spent for nothing.
TEST(MonkeyFindings, ASearchClickedAsAnotherCommandEndsRunsNoSearch) {
  struct Case {
    const char* command;
    const char* closeWindow;  // the command's window and its closing button
  };
  const Case cases[] = {{"Form1.cmdRUAR", "Form2.cmdCLOSE"},
                        {"Form1.cmdING", "Form4.cmdCLOSE"},
                        {"Form1.cmdHELP", "Form6.cmdHIDE"},
                        {"Form1.cmdPLACE", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    GameHarness h;
    h.newGame();
    const std::int64_t t0 = h.now() + 100;
    h.sim.click(t0, c.command);
    const std::int64_t back = c.closeWindow ? t0 + 500 : t0;
    if (c.closeWindow) h.sim.click(back, c.closeWindow);
    h.sim.click(back, "Form1.cmdSERCH");
    h.run(2000);
    EXPECT_EQ(h.prompt(), "キャスティング");
    EXPECT_EQ(h.st().SERCH_NUM, 1);
    EXPECT_TRUE(h.game.f1.cmdSERCH->enabled());
  }
}

// A ranking file that passes the stamp and mark tests but whose places are
// out of order was loaded as it stood: the ranking the game then showed and
// extended was unsorted. The game writes nothing but sorted rankings, so such
// a file was made elsewhere: a read error, and a fresh ranking.
TEST(MonkeyFindings, AnUnsortedRankingFileIsNotLoaded) {
  testing::TempDir dir;
  testing::seedRankingFile(dir.path(), testing::row(10, "LOW") + testing::row(500, "HIGH") +
                                           testing::row(0, "- - -") + testing::row(0, "- - -") +
                                           testing::row(0, "- - -"));
  testing::BootedGame b(dir.path());
  const auto messages = testing::fileMessages(b.h.sim);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "ファイル読み込みエラー！　初期化します　　　　");
  EXPECT_EQ(b.h.st().RANK_KG[1], 0);
  EXPECT_EQ(b.h.st().RANK_NAME[1], "- - -");
}

}  // namespace
}  // namespace tomiro
