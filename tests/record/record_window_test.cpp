// The catch record window: layout, log lines, grants, game over, the ranking
// insertion and the name entry, on the simulation.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "flow/turn_cycle.h"
#include "record/record_fixture.h"
#include "record/record_window.h"
#include "record/text_forms.h"

namespace tomiro {
namespace {

using platform::Control;
using platform::Rect;
using platform::rgb;
using testing::BootedGame;
using testing::GameHarness;
using testing::TempDir;

// Boots a fresh harness for each test. c() looks up a control of Form4 by its bare name.
class RecordTest : public ::testing::Test {
 protected:
  void SetUp() override { h.boot(); }
  Control& c(const std::string& name) { return *h.sim.control("Form4." + name); }
  record::RecordWindow& rw() { return *h.game.form4; }
  const platform::Inspection& inspect() const { return h.sim.inspection(); }
  // The log is the text of lblMSG.
  std::string log() { return c("lblMSG").text(); }

  GameHarness h;
};

TEST_F(RecordTest, IsCreatedHiddenWithItsLayoutFontsAndRanking) {
  auto* w = h.sim.window("Form4");
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->visible());
  EXPECT_EQ(w->owner(), h.game.f1.form.get());
  EXPECT_EQ(w->kind(), platform::WindowKind::Dialog);
  // Client size at the default density. The layout test below checks the same window at 120 dpi.
  EXPECT_EQ(w->clientSize(), (platform::Size{519, 311}));
  EXPECT_EQ(w->background(), rgb(192, 192, 0));

  struct Place {
    const char* name;
    Rect rect;
    int font;
    bool bold;
  };
  const GameState& s = h.st();
  const std::vector<Place> places = {
      {"lblMSG", {16, 16, 137, 281}, s.FONT_9, false},
      {"lblLOGO", {168, 16, 97, 33}, s.FONT_22, true},
      {"lblGET", {160, 88, 105, 25}, s.FONT_16, true},
      {"Frame1", {272, 8, 233, 241}, s.FONT_14, true},
      {"cmdCLOSE", {168, 256, 337, 41}, s.FONT_12, true},
      {"lblNUM3", {16, 96, 25, 25}, s.FONT_14, false},
      {"lblKG5", {40, 160, 105, 25}, s.FONT_14, false},
      {"lblNAME1", {144, 32, 73, 25}, s.FONT_14, false},
      {"txtNAME", {16, 200, 73, 26}, s.FONT_14, false},
      {"cmdREGIST", {80, 200, 137, 33}, s.FONT_10, true},
  };
  // Each control's geometry, point size and boldness are checked against the table.
  for (const auto& p : places) {
    EXPECT_EQ(c(p.name).geometry(), p.rect) << p.name;
    EXPECT_EQ(inspect().font(c(p.name)).pointSize, p.font) << p.name;
    EXPECT_EQ(inspect().font(c(p.name)).bold, p.bold) << p.name;
  }
  EXPECT_EQ(inspect().font(c("lblMSG")).family, "");  // the window's own face
  EXPECT_EQ(inspect().font(c("lblLOGO")).family, platform::kFaceProportional);
  // The weight labels are children of Frame1, not of the window.
  EXPECT_EQ(h.sim.control("Form4.lblKG1")->parent(), h.sim.control("Form4.Frame1"));
  EXPECT_TRUE(h.sim.control("Form4.lblMSG")->border());
  EXPECT_EQ(h.sim.control("Form4.lblKG2")->align(), platform::Align::Right);
  EXPECT_EQ(h.sim.control("Form4.lblNAME2")->align(), platform::Align::Left);
  EXPECT_EQ(h.sim.control("Form4.lblGET")->align(), platform::Align::Center);
  EXPECT_EQ(h.sim.control("Form4.cmdCLOSE")->align(), platform::Align::Center);
  EXPECT_EQ(h.sim.control("Form4.cmdREGIST")->align(), platform::Align::Center);

  EXPECT_EQ(c("lblLOGO").text(), "釣果");
  EXPECT_EQ(c("lblGET").text(), "0．0 Kg");
  EXPECT_EQ(c("Frame1").text(), "ランキング  in  富見湖");
  EXPECT_EQ(c("cmdCLOSE").text(), "閉じる");
  EXPECT_EQ(c("cmdREGIST").text(), "登録");
  EXPECT_EQ(log(), "");
  EXPECT_FALSE(c("txtNAME").visible());
  EXPECT_FALSE(c("cmdREGIST").visible());
  EXPECT_EQ(inspect().toolTip(c("txtNAME")), "アルファベット５文字以内");
  EXPECT_EQ(h.sim.control("Form4.txtNAME")->maxLength(), 5);
  for (int i = 1; i <= 5; ++i) {
    const std::string n = std::to_string(i);
    EXPECT_EQ(c("lblNUM" + n).text(), n + "：");
    // A weight label has three spaces after Kg. The ranking test builds the same text from
    // weightText.
    EXPECT_EQ(c("lblKG" + n).text(), "0．0 Kg   ");
    EXPECT_EQ(c("lblNAME" + n).text(), "- - -");
  }
  auto title = h.sim.control("Form4.Image1")->picture();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->size(), (platform::Size{110, 120}));
  // The pixels are compared only when the simulation has the art. Otherwise only the picture's
  // size is checked.
  if (auto art = h.sim.picture("form4/Image1")) {
    EXPECT_EQ(title->pixel(55, 60), art->pixel(55, 60));
    EXPECT_EQ(title->pixel(5, 5), art->pixel(5, 5));
  }
  auto* line = h.sim.control("Form4.Line1");
  EXPECT_EQ(line->lineFrom(), (platform::Point{16, 192}));
  EXPECT_EQ(line->lineTo(), (platform::Point{216, 192}));
  EXPECT_EQ(line->lineColor(), rgb(0, 0, 255));
}

// Sizes are 1.25 times the defaults, rounded: 519 gives 649, 311 gives 389, and lblMSG's 137 by
// 281 gives 171 by 351.
TEST(RecordLayout, ScalesWithTheDisplayDensity) {
  sim::SimPlatform::Options o;
  o.dpi = 120;
  GameHarness h(o);
  h.boot();
  auto* w = h.sim.window("Form4");
  EXPECT_EQ(w->clientSize(), (platform::Size{649, 389}));
  EXPECT_EQ(h.sim.control("Form4.lblMSG")->geometry(), (Rect{20, 20, 171, 351}));
  EXPECT_EQ(h.sim.control("Form4.lblNAME4")->geometry(), (Rect{180, 160, 91, 31}));
  EXPECT_EQ(h.sim.inspection().font(*h.sim.control("Form4.lblLOGO")).pointSize, 17);
  EXPECT_EQ(h.sim.inspection().font(*h.sim.control("Form4.lblNUM1")).pointSize, 11);
}

TEST_F(RecordTest, FromTheBarItsCloseButtonHasTheFocusAndEnterOrEscClosesIt) {
  h.newGame();
  // Each round presses '1', reads the focus 100 ms later, then closes with Enter or Escape. Each
  // close must return the prompt to casting.
  for (int key : {platform::kKeyEnter, platform::kKeyEscape}) {
    const std::int64_t t = h.now() + 10;
    h.sim.key(t, '1');
    bool focused = false;
    h.sim.at(t + 100, [&] { focused = c("cmdCLOSE").hasFocus(); });
    h.sim.key(t + 200, key);
    h.run(500);
    EXPECT_TRUE(focused) << key;
    EXPECT_FALSE(h.sim.window("Form4")->visible()) << key;
    EXPECT_EQ(h.prompt(), "キャスティング") << key;
  }
  // Two rounds, so the window was shown modally twice.
  EXPECT_EQ(h.sim.modalCount("Form4"), 2);
}

// Cast numbers below 10 are padded to two characters with an underscore, and each entry ends with
// CR LF.
TEST_F(RecordTest, LogsCastsWithTheirLabelsAndResultTexts) {
  h.st().CAST_NUM = 7;
  rw().SET_CAST_MSG(CastResult::LostWithLure);
  h.st().CAST_NUM = 8;
  rw().SET_CAST_MSG(CastResult::LureLost);
  h.st().CAST_NUM = 12;
  rw().SET_CAST_MSG(CastResult::EarlyPress);
  EXPECT_EQ(log(), "_7． バラシ＆\r\n_8． ルアー損失！\r\n12． キャスト失敗(押早）\r\n");
}

// Lengths in cm add to TOTAL_KG in tenths of a kilogram: 43 shows as 4.3 Kg, and 43 + 43 + 39 =
// 125 shows as 12.5 Kg.
TEST_F(RecordTest, LogsALandedBassAndKeepsTheTotalAndTheLargest) {
  h.st().CAST_NUM = 7;
  rw().SET_GET_MSG(43);
  EXPECT_EQ(log(), "_7． GET !   43 Cm\r\n");
  EXPECT_EQ(h.st().TOTAL_KG, 43);
  EXPECT_EQ(c("lblGET").text(), "4．3 Kg");
  EXPECT_EQ(h.st().MAX_CM, 43);
  EXPECT_EQ(inspect().toolTip(c("lblGET")), "最大サイズ：  43 ㎝！");

  h.st().CAST_NUM = 12;
  c("lblGET").setToolTip("unchanged");
  // MAX_CM and its tooltip change only for a length above the largest so far. An equal length
  // leaves the tooltip alone.
  rw().SET_GET_MSG(43);  // the same length changes nothing
  EXPECT_EQ(inspect().toolTip(c("lblGET")), "unchanged");
  rw().SET_GET_MSG(39);
  EXPECT_EQ(h.st().TOTAL_KG, 125);
  EXPECT_EQ(c("lblGET").text(), "12．5 Kg");
  EXPECT_EQ(h.st().MAX_CM, 43);
  rw().SET_GET_MSG(56);
  EXPECT_EQ(inspect().toolTip(c("lblGET")), "最大サイズ：  56 ㎝！");
  EXPECT_EQ(log(), "_7． GET !   43 Cm\r\n12． GET !   43 Cm\r\n12． GET !   39 Cm\r\n12． GET !   56 Cm\r\n");
}

// Alternates two results over every cast of a game. A grant is recorded only where SERCH_NUM
// moved, and those casts must be exactly kSearchGrantCasts.
TEST_F(RecordTest, GrantsASearchWhenTheGrantCastsAreLogged) {
  h.st().SERCH_NUM = kSearchesAtStart;
  std::vector<int> grantedAt;
  for (int cast = 1; cast <= kCastsPerGame; ++cast) {
    h.st().CAST_NUM = static_cast<std::int16_t>(cast);
    const int before = h.st().SERCH_NUM;
    rw().SET_CAST_MSG(cast % 2 ? CastResult::Nothing : CastResult::Bite);
    if (h.st().SERCH_NUM != before) grantedAt.push_back(cast);
  }
  EXPECT_EQ(grantedAt, std::vector<int>(kSearchGrantCasts.begin(), kSearchGrantCasts.end()));
  EXPECT_EQ(h.st().SERCH_NUM, kSearchesAtLeast);
  EXPECT_EQ(h.game.f1.cmdSERCH->text(), "バス探査  " + std::to_string(kSearchesAtLeast));
}

// A bass from 30 to 39 cm grants one search, and 29 or 40 and over grants none. On a grant cast
// the cast adds its own, making two.
TEST_F(RecordTest, GrantsASearchForEveryBassOfThe30cmClass) {
  struct Case {
    int cast;
    int size;
    int grants;
  };
  const std::vector<Case> cases = {
      {2, 29, 0}, {2, 30, 1}, {3, 35, 1}, {4, 39, 1}, {kSearchGrantCasts[0] + 1, 40, 0},
      {kSearchGrantCasts[0] + 1, 79, 0},
      {kSearchGrantCasts[0], 35, 2},  // a 30 cm-class bass on a grant's cast: two at once
      {kSearchGrantCasts[1], 50, 1}, {kSearchGrantCasts.back(), 30, 2},
  };
  for (const auto& k : cases) {
    // Zeroed each case so SERCH_NUM counts only this call's grants.
    h.st().SERCH_NUM = 0;
    h.st().CAST_NUM = static_cast<std::int16_t>(k.cast);
    h.game.f1.cmdSERCH->setText("untouched");
    rw().SET_GET_MSG(static_cast<std::int16_t>(k.size));
    EXPECT_EQ(h.st().SERCH_NUM, k.grants) << "cast " << k.cast << ", " << k.size << " cm";
    EXPECT_EQ(h.game.f1.cmdSERCH->text(),
              k.grants == 0 ? "untouched" : "バス探査  " + std::to_string(k.grants))
        << "the caption follows a grant only";
  }
}

// SET_TANSA takes a cast number and nothing else: only the grant casts
// grant, whatever the game's length (30 was once the catch's grant in
// disguise, which a game of 30 casts would have granted twice).
TEST_F(RecordTest, OnlyTheGrantCastsGrantASearch) {
  // Runs from -1 to at least 40, so casts outside the game's range must grant nothing too.
  for (int cast = -1; cast <= std::max(kCastsPerGame, 40); ++cast) {
    h.st().SERCH_NUM = 0;
    rw().SET_TANSA(static_cast<std::int16_t>(cast));
    const bool grant = std::ranges::find(kSearchGrantCasts, cast) != kSearchGrantCasts.end();
    EXPECT_EQ(h.st().SERCH_NUM, grant ? 1 : 0) << "cast " << cast;
  }
}

// The reset empties the log, the logo, the weight, its tooltip and the name box, but leaves the
// ranking labels as set.
TEST_F(RecordTest, NewGameResetEmptiesTheLogButKeepsTheRanking) {
  h.st().CAST_NUM = 3;
  rw().SET_GET_MSG(52);
  c("lblLOGO").setText("投了！");
  c("txtNAME").setText("ABC");
  c("lblNAME2").setText("XYZ");
  rw().resetForNewGame();
  EXPECT_EQ(log(), "");
  EXPECT_EQ(c("lblLOGO").text(), "釣果");
  EXPECT_EQ(c("lblGET").text(), "0．0 Kg");
  EXPECT_EQ(inspect().toolTip(c("lblGET")), "");
  EXPECT_EQ(c("txtNAME").text(), "");
  EXPECT_EQ(c("lblNAME2").text(), "XYZ");
}

// A finished game: every cast played, with this total and number of bass, then the
// game-over sequence run as the end of the last cast runs it.
void endGame(GameHarness& h, int total, int bass, std::int64_t at) {
  // Only schedules the game over. The caller must run the harness for it to happen, and h must
  // outlive that run.
  h.st().CAST_NUM = kCastsPerGame;
  h.st().TOTAL_KG = static_cast<std::int16_t>(total);
  h.st().GET_NUM = static_cast<std::int16_t>(bass);
  h.sim.at(at, [&h] { flow::runGameOver(h.game); });
}

TEST_F(RecordTest, GameOverWritesTheSummaryStopsPlayAndShowsTheWindow) {
  h.newGame();
  h.st().CAST_NUM = kCastsPerGame;
  rw().SET_CAST_MSG(CastResult::Nothing);
  h.game.f1.tmrBASS->start();
  h.game.f1.tmrRUAR->start();
  // Something on the playfield that the game over must wipe.
  h.game.f1.picP->surface()->fillRect(0, 0, 800, 600, rgb(1, 2, 3));
  const std::int64_t t0 = h.now();
  endGame(h, 0, 0, t0);
  bool shownWithSummary = false;
  h.sim.at(t0 + 100, [&] {
    // The summary is the last cast's entry, a blank line, then the total and the number of bass.
    shownWithSummary = h.sim.window("Form4")->visible() &&
                       log() == std::to_string(kCastsPerGame) + "． - - -\r\n\r\n　計　0．0　Kg（ 0 匹 ）" &&
                       c("lblLOGO").text() == "投了！";
    EXPECT_TRUE(h.st().GAME_END);
    for (const char* t : {"tmrGET", "tmrRIZE", "tmrRETURN", "tmrDOWN", "tmrBASS", "tmrRUAR"})
      EXPECT_FALSE(h.sim.timer(t)->running()) << t;
    // The bare background of the place, with no angler.
    const auto background = h.game.pics.background(h.game.p, 0);
    EXPECT_EQ(h.game.f1.picP->surface()->pixel(10, 110), background->pixel(10, 110));
    EXPECT_EQ(h.game.f1.picP->surface()->pixel(400, 300), background->pixel(400, 300));
    // A total of 0 takes no place, so no name is awaited and closing is allowed.
    EXPECT_TRUE(c("cmdCLOSE").enabled());  // a total of 0 takes no place
    EXPECT_FALSE(c("txtNAME").visible());
  });
  h.sim.click(t0 + 200, "Form4.cmdCLOSE");
  h.run(400);
  EXPECT_TRUE(shownWithSummary) << log();
  EXPECT_FALSE(h.sim.window("Form4")->visible());
  EXPECT_EQ(h.sim.modalCount("Form4"), 1);
  // The game-over sequence continued only after the window closed.
  EXPECT_EQ(h.prompt(), "新規ゲーム？");  // the sequence went on after the window
  EXPECT_EQ(h.st().RANK_POS, 0);
}

// 43 + 50 + 32 = 125 tenths, shown as 12.5 Kg for three bass.
TEST_F(RecordTest, SummaryOfAGameWithThreeBass) {
  h.newGame();
  for (auto [cast, size] : std::vector<std::pair<int, int>>{{3, 43}, {9, 50}, {20, 32}}) {
    h.st().CAST_NUM = static_cast<std::int16_t>(cast);
    rw().SET_GET_MSG(static_cast<std::int16_t>(size));
  }
  const std::int64_t t0 = h.now();
  endGame(h, h.st().TOTAL_KG, 3, t0);
  std::string seen;
  h.sim.at(t0 + 100, [&] { seen = log(); });
  // 12.5 kg takes place 1 on the fresh ranking, which disables the close button until a name is
  // registered, so the empty name is registered first.
  h.sim.click(t0 + 200, "Form4.cmdREGIST");
  h.sim.click(t0 + 300, "Form4.cmdCLOSE");
  h.run(400);
  EXPECT_EQ(seen, "_3． GET !   43 Cm\r\n_9． GET !   50 Cm\r\n20． GET !   32 Cm\r\n\r\n"
                  "\u3000計\u300012\uFF0E5\u3000Kg\uFF08 3 匹 \uFF09");
}

// ------------------------------------------------------------ ranking

std::string rowsOf(const std::array<int, 5>& kg, const std::array<const char*, 5>& names) {
  std::string s;
  for (int i = 0; i < 5; ++i) s += testing::row(kg[i], names[i]);
  return s;
}

struct InsertCase {
  const char* what;
  std::array<int, 5> kg;
  int total;
  int pos;
  std::array<int, 5> kgAfter;
  std::array<const char*, 5> namesAfter;
};

TEST(Ranking, InsertsTheTotalBelowEqualTotalsAndMovesTheRestDown) {
  const std::array<const char*, 5> names = {"AAA", "BBB", "CCC", "DDD", "EEE"};
  // In the tie case, 80 equals place 3 and goes to place 4. DDD moves to 5 and EEE drops off, and
  // the new place's name is empty.
  const std::vector<InsertCase> cases = {
      {"tie with place 3", {100, 90, 80, 70, 60}, 80, 4, {100, 90, 80, 80, 70},
       {"AAA", "BBB", "CCC", "", "DDD"}},
      {"best of all", {100, 90, 80, 70, 60}, 101, 1, {101, 100, 90, 80, 70},
       {"", "AAA", "BBB", "CCC", "DDD"}},
      {"just above place 5", {100, 90, 80, 70, 60}, 61, 5, {100, 90, 80, 70, 61},
       {"AAA", "BBB", "CCC", "DDD", ""}},
      {"equal to place 5", {100, 90, 80, 70, 60}, 60, 0, {100, 90, 80, 70, 60}, names},
      {"below place 5", {100, 90, 80, 70, 60}, 12, 0, {100, 90, 80, 70, 60}, names},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    TempDir dir;
    testing::seedRankingFile(dir.path(), rowsOf(k.kg, names));
    BootedGame b(dir.path());
    GameHarness& h = b.h;
    ASSERT_TRUE(testing::fileMessages(h.sim).empty());
    h.st().TOTAL_KG = static_cast<std::int16_t>(k.total);
    // CHECK_SCR runs on the simulated clock, inside the run, not directly from the test.
    h.sim.at(h.now(), [&h] { h.game.form4->CHECK_SCR(); });
    h.run(10);
    EXPECT_EQ(h.st().RANK_POS, k.pos);
    for (int i = 1; i <= 5; ++i) {
      const std::string n = std::to_string(i);
      EXPECT_EQ(h.st().RANK_KG[i], k.kgAfter[i - 1]) << i;
      EXPECT_EQ(h.st().RANK_NAME[i], k.namesAfter[i - 1]) << i;
      EXPECT_EQ(h.sim.control("Form4.lblKG" + n)->text(), record::weightText(k.kgAfter[i - 1]) + " Kg   ");
      EXPECT_EQ(h.sim.control("Form4.lblNAME" + n)->text(), k.namesAfter[i - 1]);
    }
    const bool entered = k.pos != 0;
    EXPECT_EQ(h.game.form4->nameAwaited(), entered);
    EXPECT_EQ(h.sim.control("Form4.cmdCLOSE")->enabled(), !entered);
    EXPECT_EQ(h.sim.control("Form4.cmdREGIST")->visible(), entered);
    EXPECT_EQ(h.sim.control("Form4.txtNAME")->visible(), entered);
    if (entered) {
      // The name box moves onto the new place's name cell, at its y and 4 pixels to its left.
      const Rect cell = h.sim.control("Form4.lblNAME" + std::to_string(k.pos))->geometry();
      const Rect box = h.sim.control("Form4.txtNAME")->geometry();
      EXPECT_EQ(box.y, cell.y);
      EXPECT_EQ(box.x, cell.x - 4);
    }
    // Nothing is written until the name is registered.
    EXPECT_EQ(testing::readBytes(testing::datPath(dir.path())).substr(0, 30),
              rowsOf(k.kg, names).substr(0, 30));
  }
}

// With no file the ranking is fresh: a total of 0 ties the fifth place's 0 and gets no place.
TEST(Ranking, AFreshRankingTakesAnyTotalButZero) {
  TempDir dir;
  {
    BootedGame b(dir.path());
    b.h.st().TOTAL_KG = 0;
    b.h.sim.at(b.h.now(), [&b] { b.h.game.form4->CHECK_SCR(); });
    b.h.run(10);
    EXPECT_EQ(b.h.st().RANK_POS, 0);
    EXPECT_FALSE(b.h.game.form4->nameAwaited());
  }
  // A second boot in the same folder: 125 beats every 0 and takes place 1, and places 2 to 5 keep
  // their fresh values.
  BootedGame b(dir.path());
  b.h.st().TOTAL_KG = 125;
  b.h.sim.at(b.h.now(), [&b] { b.h.game.form4->CHECK_SCR(); });
  b.h.run(10);
  EXPECT_EQ(b.h.st().RANK_POS, 1);
  EXPECT_EQ(b.h.sim.control("Form4.lblKG1")->text(), "12．5 Kg   ");
  EXPECT_EQ(b.h.sim.control("Form4.lblNAME1")->text(), "");
  for (int i = 2; i <= 5; ++i) {
    EXPECT_EQ(b.h.st().RANK_KG[i], 0);
    EXPECT_EQ(b.h.st().RANK_NAME[i], "- - -");
    EXPECT_EQ(b.h.sim.control("Form4.lblNAME" + std::to_string(i))->text(), "- - -");
  }
}

// ------------------------------------------------------------ name entry

// A game over with 12.5 kg on a fresh ranking: place 1, the name awaited.
class NameEntry : public ::testing::Test {
 protected:
  // Each test starts in the game over of 12.5 kg on a fresh ranking, at place 1 and waiting for a
  // name.
  void SetUp() override {
    h.newGame();
    t0 = h.now();
    endGame(h, 125, 3, t0);
  }
  Control& box() { return *h.sim.control("Form4.txtNAME"); }
  // Checks at a virtual time while the window is up.
  void at(std::int64_t dt, std::function<void()> check) { h.sim.at(t0 + dt, std::move(check)); }

  GameHarness h;
  std::int64_t t0 = 0;
};

TEST_F(NameEntry, TypingUpperCasesKeepsTheCaretAndStopsAtFive) {
  at(50, [&] {
    // As the window opens, the name box has the focus, so typing goes straight into it.
    EXPECT_TRUE(h.sim.window("Form4")->visible());
    EXPECT_EQ(h.sim.window("Form4")->focusedControl(), &box());  // type at once
  });
  h.sim.type(t0 + 100, "abc");
  at(150, [&] {
    // Letters are upper-cased as typed, and the caret follows them.
    EXPECT_EQ(box().text(), "ABC");
    EXPECT_EQ(box().cursorPosition(), 3);
  });
  h.sim.key(t0 + 200, 37);  // Left: the caret goes between B and C
  h.sim.type(t0 + 300, "x");
  at(350, [&] {
    EXPECT_EQ(box().text(), "ABXC");
    EXPECT_EQ(box().cursorPosition(), 3);
  });
  h.sim.type(t0 + 400, "1-\"é");  // not letters: dropped, the caret stays
  at(450, [&] {
    EXPECT_EQ(box().text(), "ABXC");
    EXPECT_EQ(box().cursorPosition(), 3);
  });
  h.sim.type(t0 + 500, "yz");  // a sixth letter cannot be typed
  at(550, [&] { EXPECT_EQ(box().text(), "ABXYC"); });
  h.sim.click(t0 + 600, "Form4.cmdREGIST");
  h.sim.click(t0 + 700, "Form4.cmdCLOSE");
  h.run(800);
  // The registered name is the box's text, as shown in the name label of place 1.
  EXPECT_EQ(h.st().RANK_NAME[1], "ABXYC");
  EXPECT_EQ(h.sim.control("Form4.lblNAME1")->text(), "ABXYC");
}

TEST_F(NameEntry, PastedTextIsCutToFiveAndKeepsOnlyLetters) {
  h.sim.paste(t0 + 100, "bassmaster");
  at(150, [&] { EXPECT_EQ(box().text(), "BASSM"); });
  // Five backspaces empty the box of the five letters pasted.
  h.sim.key(t0 + 200, 8);
  h.sim.key(t0 + 210, 8);
  h.sim.key(t0 + 220, 8);
  h.sim.key(t0 + 230, 8);
  h.sim.key(t0 + 240, 8);
  // Only the letters of the paste are kept, upper-cased; the quote, comma and line break are
  // dropped.
  h.sim.paste(t0 + 300, "a\"b,\r\nc");
  at(350, [&] { EXPECT_EQ(box().text(), "AB"); });
  h.sim.click(t0 + 400, "Form4.cmdREGIST");
  h.sim.click(t0 + 500, "Form4.cmdCLOSE");
  h.run(600);
  EXPECT_EQ(h.st().RANK_NAME[1], "AB");
}

TEST_F(NameEntry, EnterRegistersWithoutALineBreak) {
  // The trailing CR acts as Enter: it registers "TOM" and puts no line break in the name.
  h.sim.type(t0 + 100, "tom\r");
  at(150, [&] {
    EXPECT_FALSE(h.game.form4->nameAwaited());
    EXPECT_FALSE(box().visible());
    EXPECT_FALSE(h.sim.control("Form4.cmdREGIST")->visible());
    EXPECT_TRUE(h.sim.control("Form4.cmdCLOSE")->enabled());
    EXPECT_TRUE(h.sim.control("Form4.cmdCLOSE")->hasFocus());
    EXPECT_TRUE(h.sim.window("Form4")->visible());
  });
  h.sim.key(t0 + 200, platform::kKeyEnter);  // a second one is the close button's
  at(250, [&] { EXPECT_FALSE(h.sim.window("Form4")->visible()); });
  h.run(400);
  EXPECT_EQ(h.st().RANK_NAME[1], "TOM");
  EXPECT_EQ(h.sim.control("Form4.lblNAME1")->text(), "TOM");
  EXPECT_TRUE(testing::fileMessages(h.sim).empty());
  // The first row is 11 bytes: 3 digits, a comma, three letters in quotes, and CR LF.
  EXPECT_EQ(testing::readBytes(testing::datPath(h.dir.path())).substr(0, 11), "125,\"TOM\"\r\n");
}

// Keys alone: Tab and ↓ go from the box to 登録, ← and → in the box move
// its caret, Esc waits for the name, Space registers; then Esc closes.
TEST_F(NameEntry, TheKeysGoBetweenTheBoxAndRegisterAndEscWaitsForTheName) {
  Control& regist = *h.sim.control("Form4.cmdREGIST");
  h.sim.type(t0 + 100, "ac");
  h.sim.key(t0 + 150, platform::kKeyLeft);
  h.sim.type(t0 + 160, "b");
  h.sim.key(t0 + 200, platform::kKeyTab);
  at(250, [&] {
    EXPECT_EQ(box().text(), "ABC");
    EXPECT_TRUE(regist.hasFocus());
  });
  // Up goes from cmdREGIST back to the box, and Down then moves the focus to cmdREGIST again.
  h.sim.key(t0 + 260, platform::kKeyUp);
  at(270, [&] { EXPECT_TRUE(box().hasFocus()); });
  h.sim.key(t0 + 280, platform::kKeyDown);
  // Escape and the window's close request are both refused while the name is awaited.
  h.sim.key(t0 + 300, platform::kKeyEscape);
  h.sim.closeWindow(t0 + 310, "Form4");
  at(350, [&] {
    EXPECT_TRUE(h.sim.window("Form4")->visible());
    EXPECT_TRUE(h.game.form4->nameAwaited());
    EXPECT_TRUE(regist.hasFocus());
  });
  // Space presses the focused cmdREGIST, which registers the name and moves the focus to the close
  // button.
  h.sim.key(t0 + 400, platform::kKeySpace);
  at(450, [&] {
    EXPECT_FALSE(h.game.form4->nameAwaited());
    EXPECT_TRUE(h.sim.control("Form4.cmdCLOSE")->hasFocus());
  });
  // With the name registered, Escape closes the window.
  h.sim.key(t0 + 500, platform::kKeyEscape);
  h.run(600);
  EXPECT_FALSE(h.sim.window("Form4")->visible());
  EXPECT_EQ(h.st().RANK_NAME[1], "ABC");
}

TEST_F(NameEntry, AnEmptyNameIsStoredAsStars) {
  h.sim.click(t0 + 100, "Form4.cmdREGIST");
  h.sim.click(t0 + 200, "Form4.cmdCLOSE");
  h.run(300);
  // An empty name is stored and shown as "* * *", and its row is the 13 bytes checked below.
  EXPECT_EQ(h.st().RANK_NAME[1], "* * *");
  EXPECT_EQ(h.sim.control("Form4.lblNAME1")->text(), "* * *");
  EXPECT_EQ(testing::readBytes(testing::datPath(h.dir.path())).substr(0, 13), "125,\"* * *\"\r\n");
}

TEST_F(NameEntry, TheWindowCannotBeClosedWhileANameIsAwaited) {
  // The disabled close button, the window's close request and Escape are all refused.
  h.sim.click(t0 + 100, "Form4.cmdCLOSE");
  h.sim.closeWindow(t0 + 150, "Form4");
  h.sim.key(t0 + 170, platform::kKeyEscape);
  at(200, [&] {
    EXPECT_TRUE(h.sim.window("Form4")->visible());
    EXPECT_FALSE(h.sim.control("Form4.cmdCLOSE")->enabled());
    EXPECT_NE(h.prompt(), "新規ゲーム？");  // the game-over sequence still waits
    // The close request did not start the program closing.
    EXPECT_FALSE(h.sim.closing());
  });
  h.sim.type(t0 + 300, "ab\r");
  // After "ab" is registered with the CR, the window's close request is honoured and the sequence
  // goes on.
  h.sim.closeWindow(t0 + 400, "Form4");  // now the window may go
  h.run(500);
  EXPECT_FALSE(h.sim.window("Form4")->visible());
  EXPECT_EQ(h.prompt(), "新規ゲーム？");
  EXPECT_EQ(h.st().RANK_NAME[1], "AB");
}

TEST_F(NameEntry, TheFileAfterARegistrationByteForByte) {
  h.sim.type(t0 + 100, "abcde\r");
  h.sim.click(t0 + 200, "Form4.cmdCLOSE");
  h.run(300);
  const std::string path = testing::datPath(h.dir.path());
  const std::string rows = testing::row(125, "ABCDE") + testing::row(0, "- - -") +
                           testing::row(0, "- - -") + testing::row(0, "- - -") +
                           testing::row(0, "- - -");
  // The stamp line must match the file's own modification time.
  EXPECT_EQ(testing::readBytes(path), testing::expectedFile(rows, path));
  // No write bit is left for anyone after the save.
  EXPECT_EQ(testing::modeOf(path) & 0222, 0u) << "read-only after the write";
  EXPECT_EQ(testing::modeOf(path) & 0111, 0u) << "no other mark";
  // No tomiro.dat.new file is left beside the ranking after the save.
  EXPECT_FALSE(testing::fileExists(testing::newPath(h.dir.path())));

  // The next start reads it back without a word.
  BootedGame next(h.dir.path());
  // The next start reads the file back silently and shows it in the labels.
  EXPECT_TRUE(testing::fileMessages(next.h.sim).empty());
  EXPECT_EQ(next.h.st().RANK_KG[1], 125);
  EXPECT_EQ(next.h.st().RANK_NAME[1], "ABCDE");
  EXPECT_EQ(next.h.sim.control("Form4.lblKG1")->text(), "12．5 Kg   ");
  EXPECT_EQ(next.h.sim.control("Form4.lblNAME1")->text(), "ABCDE");
  EXPECT_EQ(next.h.sim.control("Form4.lblNAME2")->text(), "- - -");
}

}  // namespace
}  // namespace tomiro
