// Start-up checks, layout, font scaling and the exit sequence.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/harness.h"
#include "shell/startup.h"
#include "core/units.h"
#include "support/case_names.h"

namespace tomiro {
namespace {

using platform::Icon;
using platform::MouseButton;
using testing::GameHarness;

// A Refusal pairs a case name and simulator options that should block start-up with the exact box
// text expected.
struct Refusal {
  const char* name;
  sim::SimPlatform::Options options;
  const char* text;
};

// This builds default Options and applies one tweak. A captureless generic lambda converts to this
// function pointer type, which lets each row write its change inline.
sim::SimPlatform::Options with(void (*tweak)(sim::SimPlatform::Options&)) {
  sim::SimPlatform::Options o;
  tweak(o);
  return o;
}

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class StartupRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(StartupRefusal, ShowsItsBoxThenEndsWithoutFarewellOrChangingTheRanking) {
  // The first run starts in the same temporary folder with normal options, so a ranking file
  // exists before the refused start.
  testing::TempDir folder;
  {
    // A normal first start leaves the player a ranking file.
    sim::SimPlatform::Options normal;
    normal.folder = folder.path();
    GameHarness first(normal);
    first.boot();
    ASSERT_TRUE(first.sim.messages().empty());
  }
  const std::string file = folder.path() + "/tomiro.dat";
  // The lambda reads the whole file in binary, byte for byte, so any rewrite shows up in the
  // comparison.
  auto read = [&file] {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string before = read();
  // The modification time is kept as well, because rewriting identical bytes would still change
  // it.
  const auto stamp = std::filesystem::last_write_time(file);
  ASSERT_FALSE(before.empty());

  sim::SimPlatform::Options options = GetParam().options;
  // The row's options are copied so the shared folder can be set without touching the parameter.
  options.folder = folder.path();
  GameHarness h(options);
  h.boot();
  h.run(5000);

  // Exactly one box may appear: the refusal. The farewell box (Form5) must never be shown modally,
  // and the exit status must be nonzero.
  ASSERT_EQ(h.sim.messages().size(), 1u);
  EXPECT_EQ(h.sim.messages()[0].text, GetParam().text);
  EXPECT_EQ(h.sim.messages()[0].title, "警告！");
  EXPECT_EQ(h.sim.messages()[0].icon, Icon::Critical);
  ASSERT_TRUE(h.sim.exitStatus().has_value());
  EXPECT_NE(*h.sim.exitStatus(), 0);
  EXPECT_EQ(h.sim.modalCount("Form5"), 0);
  // The splash window (form7) must already be released by the time the program ends.
  EXPECT_EQ(h.game.form7, nullptr) << "the splash must be gone";
  EXPECT_EQ(read(), before);
  EXPECT_EQ(std::filesystem::last_write_time(file), stamp);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, StartupRefusal,
    ::testing::Values(
        Refusal{"SecondCopy", with([](auto& o) { o.otherCopyRunning = true; }),
                "既に「BASS fishing in 富見湖」は起動しています！　　　　"},
        Refusal{"EightBitDisplay", with([](auto& o) { o.depth = 8; }),
                "２５６色環境以下ではソフトを起動できません！　　　　"},
        Refusal{"NarrowScreen", with([](auto& o) { o.screen = {799, 600}; }),
                "画面サイズが 800×600 未満では起動できません！　　　　"},
        Refusal{"LowScreen", with([](auto& o) { o.screen = {1024, 599}; }),
                "画面サイズが 800×600 未満では起動できません！　　　　"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Startup, SecondCopyIsRefusedBeforeAnyWindowIsShown) {
  GameHarness h(with([](auto& o) { o.otherCopyRunning = true; }));
  h.boot();
  // The second-copy check runs before any window exists, so neither the main window nor the splash
  // is ever created.
  EXPECT_EQ(h.game.f1.form, nullptr);
  EXPECT_EQ(h.sim.window("Form7"), nullptr);
}

TEST(Startup, DepthOfSixteenBitsIsAccepted) {
  // 8-bit depth is refused, while 16 bits must boot normally to the new-game prompt with no exit.
  GameHarness h(with([](auto& o) { o.depth = 16; }));
  h.boot();
  EXPECT_FALSE(h.sim.exitStatus().has_value());
  EXPECT_EQ(h.prompt(), "新規ゲーム？");
}

struct Origin {
  platform::Size screen;
  int x;
  int y;
};

class PlayAreaOrigin : public ::testing::TestWithParam<Origin> {};

// The 800×600 play area is centred on the screen, with halves rounded to even. For example,
// (1023−800)/2 = 111.5 becomes 112, and (1025−800)/2 = 112.5 becomes 112. The bar sits at y+514
// with height 86, so it ends flush with the play area's bottom edge at y+600.
TEST_P(PlayAreaOrigin, CentresWithHalvesToEven) {
  sim::SimPlatform::Options o;
  o.screen = GetParam().screen;
  GameHarness h(o);
  h.boot();
  EXPECT_EQ(h.st().ORG_X, GetParam().x);
  EXPECT_EQ(h.st().ORG_Y, GetParam().y);
  EXPECT_EQ(h.game.f1.picP->geometry(), (platform::Rect{GetParam().x, GetParam().y, 800, 600}));
  EXPECT_EQ(h.game.f1.picBAR->geometry(),
            (platform::Rect{GetParam().x, GetParam().y + 514, 800, 86}));
}

std::string caseName(const Origin& c) {
  return "Screen" + std::to_string(c.screen.w) + "x" +
         std::to_string(c.screen.h);
}
TOMIRO_PRINTED_BY_CASE_NAME(Origin)

INSTANTIATE_TEST_SUITE_P(Screens, PlayAreaOrigin,
                         ::testing::Values(Origin{{800, 600}, 0, 25},
                                           Origin{{1024, 768}, 112, 109},
                                           Origin{{1023, 768}, 112, 109},   // 111.5 → 112
                                           Origin{{1025, 769}, 112, 110},   // 112.5 → 112, 109.5 → 110
                                           Origin{{1280, 1024}, 240, 237}),
                         tomiro::testing::byCaseName);

TEST(Startup, FontSizesFollowTheDisplayDensity) {
  struct Case {
    int dpi;
    std::array<int, 10> sizes;
  };
  // Every 120 dpi size equals the 96 dpi size × 96/120 with the fraction dropped. For example, 16
  // × 0.8 = 12.8 gives 12, and 48 × 0.8 = 38.4 gives 38.
  for (const Case& c : {Case{96, {9, 10, 12, 14, 16, 18, 20, 22, 36, 48}},
                        Case{120, {7, 8, 9, 11, 12, 14, 16, 17, 28, 38}}}) {
    sim::SimPlatform::Options o;
    o.dpi = c.dpi;
    GameHarness h(o);
    h.boot();
    const GameState& s = h.st();
    const std::array<int, 10> got = {s.FONT_9,  s.FONT_10, s.FONT_12, s.FONT_14, s.FONT_16,
                                     s.FONT_18, s.FONT_20, s.FONT_22, s.FONT_36, s.FONT_48};
    EXPECT_EQ(got, c.sizes) << "at " << c.dpi << " dpi";
    // sizes[6] is FONT_20, the prompt's font; sizes[0] is FONT_9, the exit button's font.
    EXPECT_EQ(h.sim.inspection().font(*h.game.f1.chkCOMENT).pointSize, c.sizes[6]);
    EXPECT_EQ(h.sim.inspection().font(*h.game.f1.cmdEXIT).pointSize, c.sizes[0]);
  }
}

TEST(Startup, EndsWaitingForANewGameWithTheBarDisabled) {
  GameHarness h;
  h.boot();
  const MainWindow& f1 = h.game.f1;
  EXPECT_EQ(h.prompt(), "新規ゲーム？");
  EXPECT_TRUE(f1.chkCOMENT->visible());
  EXPECT_EQ(f1.chkCOMENT->geometry().x, 300);
  EXPECT_EQ(f1.chkCOMENT->geometry().y, 190);
  // In the new-game wait, exit is the only bar button enabled.
  for (auto* c : {f1.cmdING, f1.cmdRUAR, f1.cmdPLACE, f1.cmdSERCH, f1.cmdHELP})
    EXPECT_FALSE(c->enabled()) << c->name();
  EXPECT_TRUE(f1.cmdEXIT->enabled());
  EXPECT_EQ(f1.lblNUM->text(), "0 投");
  EXPECT_EQ(f1.lblGET->text(), "0 匹");
  EXPECT_EQ(f1.cmdSERCH->text(), "バス探査  0");
  for (auto* c : {f1.cmdEXIT, f1.cmdHELP, f1.lblNUM, f1.lblCAST}) EXPECT_EQ(c->geometry().y, 4);
  // INPUT_LOCK stays set while only the prompt may be answered.
  EXPECT_TRUE(h.st().INPUT_LOCK);
  EXPECT_EQ(h.st().SERCH_NUM, 1);
  EXPECT_EQ(h.st().SINK_SPEED, 3);
  EXPECT_EQ(h.st().CAST_NUM, 0);
  EXPECT_EQ(h.st().LURE_NUM, 0);
  EXPECT_TRUE(h.game.f1.form->enabled());
  EXPECT_EQ(h.game.form7, nullptr);
  // APP_PATH must end with a slash, so file names can be appended to it directly.
  EXPECT_EQ(h.st().APP_PATH, h.dir.path() + "/");
  // The playfield shows place 0's background without the angler.
  EXPECT_EQ(h.game.f1.picP->surface()->pixel(5, 240 - 100),
            h.game.pics.background(h.game.p, 0)->pixel(5, 240 - 100));
  EXPECT_EQ(h.game.f1.picP->surface()->pixel(60, 150),
            h.game.pics.background(h.game.p, 0)->pixel(60, 150));
}

TEST(Startup, SplashStaysAtLeastOneSecondBeforeTheMainWindowTakesInput) {
  GameHarness h;
  h.boot();
  // The simulated clock must have passed 1000 ms by the time boot returns and the main window
  // shows.
  EXPECT_GE(h.now(), 1000);
  EXPECT_TRUE(h.game.f1.form->visible());
}

// The bar and the prompt belong to the play area and keep its pixels at every
// density (their fonts keep their pixel sizes): grown with the density, the
// bar's last buttons would lie outside the bar.
TEST(Startup, BarAndPromptKeepThePlayAreasPixelsAtEveryDensity) {
  struct Place {
    const char* name;
    platform::Rect rect;
  };
  const Place places[] = {
      {"lblCAST", {8, 4, 81, 25}},    {"lblNUM", {88, 4, 65, 25}},    {"LabelGET", {160, 4, 33, 17}},
      {"lblGET", {192, 4, 65, 33}},   {"cmdING", {272, 4, 89, 25}},   {"cmdRUAR", {360, 4, 89, 25}},
      {"cmdPLACE", {448, 4, 89, 25}}, {"cmdSERCH", {536, 4, 89, 25}}, {"cmdHELP", {624, 4, 81, 25}},
      {"cmdEXIT", {704, 4, 81, 25}},
  };
  // The rectangles must be identical at every density from 72 to 192 dpi. The range check confirms
  // each control fits inside the 800×86 bar.
  for (int dpi : {72, 96, 120, 144, 192}) {
    sim::SimPlatform::Options o;
    o.dpi = dpi;
    GameHarness h(o);
    h.boot();
    for (const Place& p : places) {
      const platform::Rect r = h.sim.control(std::string("Form1.") + p.name)->geometry();
      EXPECT_EQ(r, p.rect) << p.name << " at " << dpi << " dpi";
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= 800 && r.y + r.h <= 86)
          << p.name << " leaves the bar at " << dpi << " dpi";
    }
    // The prompt keeps a fixed rectangle regardless of density.
    EXPECT_EQ(h.game.f1.chkCOMENT->geometry(), (platform::Rect{300, 190, 297, 33})) << dpi << " dpi";
  }
}

// Windows designed at 96 dpi grow with the density, but never shrink (a
// whole-number zoom may leave less than 96 dpi, at which the fonts keep their
// pixel sizes) and never beyond what the screen holds of the largest window.
TEST(Startup, WindowsGrowWithTheDensityNeverBelowTheDesignNorOffTheScreen) {
  struct Case {
    int dpi;
    platform::Size screen;
    double scale;
  };
  // The scale is dpi/96, but never below 1.0 and never above screen height/449. For example, 192
  // dpi on 1024×768 gives min(2.0, 768/449 ≈ 1.71). At 120 dpi on 800×600, 1.25 is kept because
  // 443 × 1.25 + 6 = 560 ≤ 600. At 72 dpi the scale stays at 1.0.
  const Case cases[] = {
      {96, {1024, 768}, 1.0},   {120, {1024, 768}, 1.25}, {72, {1280, 720}, 1.0},
      {144, {1920, 1080}, 1.5}, {192, {1920, 1080}, 2.0}, {192, {1024, 768}, 768.0 / 449},
      {192, {800, 600}, 600.0 / 449}, {120, {800, 600}, 1.25},
  };
  for (const Case& c : cases) {
    sim::SimPlatform::Options o;
    o.dpi = c.dpi;
    o.screen = c.screen;
    GameHarness h(o);
    h.boot();
    const std::string at = std::to_string(c.dpi) + " dpi on " + std::to_string(c.screen.w) + "×" +
                           std::to_string(c.screen.h);
    EXPECT_DOUBLE_EQ(core::windowScale(h.game), c.scale) << at;
    const platform::Size help = h.sim.window("Form6")->clientSize();
    // The help window is 498×443 at design size, and each side is scaled and rounded half to even.
    // For example, 443 × 768/449 ≈ 757.7 rounds to 758, and 758 + 6 = 764 fits within 768.
    EXPECT_EQ(help, (platform::Size{core::roundHalfEven(498 * c.scale),
                                    core::roundHalfEven(443 * c.scale)}))
        << at;
    EXPECT_LE(help.h + 6, c.screen.h) << at;
    EXPECT_LE(h.sim.window("Form4")->clientSize().w + 6, c.screen.w) << at;
  }
}

// ---------------------------------------------------------------- exit

// Clicks the farewell box's OK at time t.
void answerFarewell(GameHarness& h, std::int64_t t) { h.sim.click(t, "Form5.Command1"); }

TEST(Exit, EscapeShowsTheFarewellBoxAndItsOkEndsTheProgram) {
  GameHarness h;
  h.boot();
  h.sim.key(h.now() + 10, platform::kKeyEscape);
  answerFarewell(h, h.now() + 500);
  h.run(1000);
  // modalCount 1 shows the farewell box was shown modally exactly once before OK ended the
  // program. The option and help windows (form4, form6) must be released by then.
  EXPECT_EQ(h.sim.modalCount("Form5"), 1);
  ASSERT_TRUE(h.sim.exitStatus().has_value());
  EXPECT_EQ(*h.sim.exitStatus(), 0);
  EXPECT_EQ(h.game.form4, nullptr);
  EXPECT_EQ(h.game.form6, nullptr);
}

TEST(Exit, ExitButtonAndWindowCloseRunTheSameSequenceInEveryState) {
  enum class Stage { NoGame, Ready, Casting };
  for (Stage stage : {Stage::NoGame, Stage::Ready, Stage::Casting}) {
    // The three ways tried are Esc, the exit button and closing the main window. Each must show
    // the farewell once and exit with 0 in each of the three stages.
    for (int how = 0; how < 3; ++how) {
      GameHarness h;
      h.boot();
      if (stage != Stage::NoGame) h.newGame();
      if (stage == Stage::Casting) h.startCasting();
      const std::int64_t t = h.now() + 10;
      if (how == 0) h.sim.key(t, platform::kKeyEscape);
      if (how == 1) h.sim.click(t, "Form1.cmdEXIT");
      if (how == 2) h.sim.closeWindow(t, "Form1");
      answerFarewell(h, t + 300);
      h.run(1000);
      EXPECT_EQ(h.sim.modalCount("Form5"), 1) << "stage " << int(stage) << " way " << how;
      ASSERT_TRUE(h.sim.exitStatus().has_value());
      EXPECT_EQ(*h.sim.exitStatus(), 0);
      // All six game timers must be stopped at exit, whichever stage the program was in.
      for (auto* timer : {"tmrGET", "tmrRIZE", "tmrRETURN", "tmrDOWN", "tmrBASS", "tmrRUAR"})
        EXPECT_FALSE(h.sim.timer(timer)->running()) << timer;
    }
  }
}

TEST(Exit, FarewellBoxClosesOnlyByItsOkWhichEnterPresses) {
  GameHarness h;
  h.boot();
  const std::int64_t t = h.now() + 10;
  h.sim.key(t, platform::kKeyEscape);
  // A second Esc and a close request on the box itself both arrive while it is open. The check at
  // t+400 confirms neither dismissed it, and Enter at t+500 then acts as its OK.
  h.sim.key(t + 100, platform::kKeyEscape);
  h.sim.closeWindow(t + 200, "Form5");
  int checks = 0;
  h.sim.at(t + 400, [&h, &checks] {
    EXPECT_TRUE(h.sim.window("Form5")->visible());
    ++checks;
  });
  h.sim.key(t + 500, platform::kKeyEnter);
  h.run(2000);
  // checks == 1 confirms the scheduled check actually ran, so its EXPECT was not silently skipped.
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(h.sim.modalCount("Form5"), 1);
  EXPECT_EQ(h.sim.exitStatus(), 0);
}

TEST(Exit, InterruptedHandlerNeitherDrawsNorChangesStateAfterwards) {
  GameHarness h;
  h.boot();
  // Esc arrives in the same instant as the click on "新規ゲーム？", so the exit
  // runs inside the first pump of the prompt's handler.
  const std::int64_t t = h.now() + 10;
  h.sim.click(t, "Form1.chkCOMENT");
  h.sim.key(t, platform::kKeyEscape);
  answerFarewell(h, t + 300);
  h.run(2000);
  ASSERT_TRUE(h.sim.exitStatus().has_value());
  EXPECT_EQ(*h.sim.exitStatus(), 0);
  // The new game never started.
  EXPECT_EQ(h.game.f1.lblNUM->text(), "0 投");
  EXPECT_EQ(h.st().SERCH_NUM, 1);
  EXPECT_EQ(h.game.f1.cmdSERCH->text(), "バス探査  0");
}

}  // namespace
}  // namespace tomiro
