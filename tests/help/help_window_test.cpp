// The help window on the simulation: pages, page buttons, focus, and what is
// kept between openings.
#include "help/help_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/rules.h"
#include "support/harness.h"

namespace tomiro {
namespace {

using platform::Control;
using platform::Rect;
using platform::rgb;
using testing::GameHarness;

constexpr platform::Rgb kSelected = rgb(255, 255, 0);
constexpr platform::Rgb kPage = rgb(192, 192, 255);
const std::vector<std::string> kPageButtons = {"cmdRURU", "cmdCAST", "cmdRUAR", "cmdHIT", "cmdOTHER"};

int lineCount(const std::string& text) {
  int n = 0;
  for (std::size_t i = text.find("\r\n"); i != std::string::npos; i = text.find("\r\n", i + 2)) ++n;
  return n;
}

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override { h.newGame(); }
  sim::SimControl& c(const std::string& name) { return *h.sim.control("Form6." + name); }
  help::HelpWindow& hw() { return *h.game.form6; }
  const platform::Inspection& inspect() const { return h.sim.inspection(); }

  // Exactly `page`'s button is selected: yellow and disabled; the others are
  // blue and enabled; the page is shown from its first line.
  void expectSelected(int page) {
    for (int i = 1; i <= 5; ++i) {
      Control& b = c(kPageButtons[i - 1]);
      EXPECT_EQ(b.enabled(), i != page) << b.name();
      EXPECT_EQ(inspect().background(b), i == page ? kSelected : kPage) << b.name();
    }
    EXPECT_EQ(hw().page(), page);
    EXPECT_EQ(c("txtHELP").text(), hw().pageContent(page));
  }

  // Opens the help with the command bar at t; returns t.
  std::int64_t open(std::int64_t t) {
    h.sim.click(t, "Form1.cmdHELP");
    return t;
  }

  GameHarness h;
};

TEST_F(HelpTest, IsCreatedHiddenWithItsLayoutAndPageOneSelected) {
  auto* w = h.sim.window("Form6");
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->visible());
  EXPECT_EQ(w->owner(), h.game.f1.form.get());
  EXPECT_EQ(w->clientSize(), (platform::Size{498, 443}));
  EXPECT_EQ(w->background(), rgb(192, 192, 0));

  struct Button {
    const char* name;
    Rect rect;
    const char* caption;
  };
  const std::vector<Button> buttons = {
      {"cmdRURU", {8, 8, 65, 25}, "ルール"},       {"cmdCAST", {72, 8, 89, 25}, "キャスト操作"},
      {"cmdRUAR", {160, 8, 81, 25}, "ルアー操作"}, {"cmdHIT", {240, 8, 73, 25}, "ヒット操作"},
      {"cmdOTHER", {312, 8, 65, 25}, "その他"},     {"cmdHIDE", {392, 8, 97, 25}, "閉じる"},
  };
  for (const auto& b : buttons) {
    EXPECT_EQ(c(b.name).geometry(), b.rect) << b.name;
    EXPECT_EQ(c(b.name).text(), b.caption) << b.name;
    EXPECT_EQ(inspect().font(c(b.name)).pointSize, h.st().FONT_9) << b.name;
    EXPECT_EQ(inspect().font(c(b.name)).family, "") << b.name;
    EXPECT_EQ(c(b.name).align(), platform::Align::Center) << b.name;
  }
  EXPECT_EQ(inspect().background(c("cmdHIDE")), rgb(255, 128, 255));
  EXPECT_EQ(c("txtHELP").geometry(), (Rect{8, 40, 481, 393}));
  EXPECT_EQ(c("txtHELP").kind(), platform::ControlKind::TextArea);
  EXPECT_EQ(inspect().background(c("txtHELP")), rgb(255, 255, 192));
  EXPECT_EQ(c("txtHELP").foreground(), rgb(0, 0, 255));
  EXPECT_EQ(inspect().font(c("txtHELP")).pointSize, h.st().FONT_12);
  EXPECT_EQ(inspect().font(c("txtHELP")).family, platform::kFaceProportional);
  expectSelected(1);
  EXPECT_EQ(c("txtHELP").scrollPosition(), 0);
}

TEST_F(HelpTest, LoadsEveryPageOfItsLengthWithoutThePadding) {
  bool anyPadded = false;
  for (int i = 1; i <= help::kPageCount; ++i) {
    const std::string& text = hw().pageContent(i);
    EXPECT_EQ(lineCount(text), help::kPages[i - 1].lines) << "page " << i;
    EXPECT_EQ(text.substr(0, text.find("\r\n")), help::kPages[i - 1].heading) << "page " << i;
    EXPECT_EQ(text.find('\0'), std::string::npos) << "page " << i;
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << "page " << i << " ends with its last line";
    auto raw = h.sim.resource("text", help::kFirstPageResource + i - 1);
    ASSERT_TRUE(raw);
    if (!raw->empty() && raw->back() == 0) anyPadded = true;
    EXPECT_EQ(help::pageText(h.sim, help::kFirstPageResource + i - 1), text);
  }
  // The padding is really there to be dropped (in at least one resource).
  EXPECT_TRUE(anyPadded);
}

// 16 → "１６", as the pages write numbers.
std::string wide(int n) {
  std::string out;
  for (char c : std::to_string(n)) out += std::string("\xEF\xBC") + char(0x90 + (c - '0'));
  return out;
}

// The pages tell the rules as the game applies them: the bite shows as a
// magenta line (red is a fight colour, on which a click lets the bass run),
// and 70 cm bass come once a big catch is landed after the late cast and
// after kBigGetCap others (bigGetAfterCatch).
TEST_F(HelpTest, PagesTellTheBiteColourAndTheSeventyCentimetreRuleAsPlayed) {
  for (int page : {3, 4}) {
    const std::string& text = hw().pageContent(page);
    EXPECT_NE(text.find("マゼンタ"), std::string::npos) << "page " << page;
    EXPECT_EQ(text.find("ラインが赤く"), std::string::npos) << "page " << page;
  }
  const std::string& rules = hw().pageContent(1);
  EXPECT_NE(rules.find(wide(kBigGetCap) + "匹釣り上げたあと、" + wide(kBigGetLateCast + 1) + "投目以降に"),
            std::string::npos);
  EXPECT_EQ(rules.find("投目から"), std::string::npos);
}

// The numbers of the game's rules on the pages are the rules the game plays by.
TEST_F(HelpTest, PagesStateTheCastsThePlacesAndTheSearchesOfTheRules) {
  std::string grants;
  for (int cast : kSearchGrantCasts) grants += (grants.empty() ? "" : "・") + wide(cast) + "投目";
  const std::string casts = wide(kCastsPerGame);
  const std::pair<int, std::string> statements[] = {
      {1, "１ゲームは" + casts + "投（キャスト" + casts + "回）です。"},
      {5, "湖底の形が違う" + wide(kPlaces) + "か所の釣り場"},
      {5, "ゲーム開始時に" + wide(kSearchesAtStart) + "回分があり、" + grants + "を\r\n"},
      {5, "１ゲームで少なくとも" + wide(kSearchesAtLeast) + "回は使えます。"},
      {5, "例えば" + wide(kSearchGrantCasts.back()) + "投目まで使わずに"},
      {5, "終盤に" + wide(kSearchesAtLeast) + "回続けて"},
  };
  for (const auto& [page, statement] : statements)
    EXPECT_NE(hw().pageContent(page).find(statement), std::string::npos) << "page " << page << ": " << statement;
  for (int page = 1; page <= help::kPageCount; ++page)
    EXPECT_EQ(hw().pageContent(page).find('{'), std::string::npos) << "a rule left unfilled on page " << page;
}

TEST_F(HelpTest, APageButtonShowsItsPageAndReleasesThePreviousOne) {
  const std::int64_t t = open(h.now());
  const std::vector<int> order = {5, 2, 4, 1, 3, 5};
  int checks = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const int page = order[k];
    const std::int64_t at = t + 100 + 100 * static_cast<std::int64_t>(k);
    h.sim.at(at - 10, [this] { c("txtHELP").setScrollPosition(12); });
    h.sim.click(at, "Form6." + kPageButtons[page - 1]);
    h.sim.at(at + 50, [this, page, &checks] {
      SCOPED_TRACE(page);
      expectSelected(page);
      EXPECT_EQ(c("txtHELP").scrollPosition(), 0) << "a new page starts at its first line";
      EXPECT_TRUE(c("cmdHIDE").hasFocus());
      ++checks;
    });
  }
  // The selected page's own button takes no click.
  h.sim.click(t + 900, "Form6.cmdOTHER");
  h.sim.at(t + 950, [this, &checks] {
    expectSelected(5);
    ++checks;
  });
  h.sim.click(t + 1000, "Form6.cmdHIDE");
  h.run(1100);
  EXPECT_EQ(checks, 7);
  EXPECT_FALSE(h.sim.window("Form6")->visible());
  EXPECT_EQ(h.prompt(), "キャスティング");
}

TEST_F(HelpTest, TheCloseButtonKeepsTheFocusSoNoCaretShowsInTheText) {
  const std::int64_t t = open(h.now());
  int checks = 0;
  h.sim.at(t + 50, [this, &checks] {
    EXPECT_TRUE(h.sim.window("Form6")->visible());
    EXPECT_EQ(h.sim.window("Form6")->focusedControl(), &c("cmdHIDE"));
    ++checks;
  });
  h.sim.mouseDown(t + 100, "Form6.txtHELP", platform::MouseButton::Left);
  h.sim.mouseUp(t + 120, "Form6.txtHELP", platform::MouseButton::Left);
  h.sim.at(t + 150, [this, &checks] {
    EXPECT_EQ(h.sim.window("Form6")->focusedControl(), &c("cmdHIDE"));
    EXPECT_FALSE(c("txtHELP").hasFocus());
    ++checks;
  });
  // Esc is the close button's: it ends the help, not the game.
  h.sim.key(t + 200, platform::kKeyEscape);
  h.run(500);
  EXPECT_EQ(checks, 2);
  EXPECT_FALSE(h.sim.window("Form6")->visible());
  EXPECT_FALSE(h.sim.closing());
  EXPECT_EQ(h.prompt(), "キャスティング");
}

// Keys alone, from the bar's key 5: the pages turn round the five, the text
// scrolls, Tab goes along the buttons, and Enter presses the one with the
// focus.
TEST_F(HelpTest, TheKeysTurnThePagesScrollTheTextAndPressTheButtons) {
  using platform::kKeyBackTab, platform::kKeyDown, platform::kKeyEnter, platform::kKeyLeft,
      platform::kKeyPageDown, platform::kKeyPageUp, platform::kKeyRight, platform::kKeySpace,
      platform::kKeyTab, platform::kKeyUp;
  struct Step {
    int key;
    int page;           // the page shown after it
    const char* focus;  // the button with the focus after it
    int scroll = 0;
  };
  const Step steps[] = {
      {kKeyRight, 2, "cmdHIDE"},   {kKeyPageDown, 3, "cmdHIDE"}, {kKeyLeft, 2, "cmdHIDE"},
      {kKeyPageUp, 1, "cmdHIDE"},  {kKeyPageUp, 5, "cmdHIDE"},   {kKeyRight, 1, "cmdHIDE"},
      {kKeyDown, 1, "cmdHIDE", 1}, {kKeyDown, 1, "cmdHIDE", 2},  {kKeyUp, 1, "cmdHIDE", 1},
      {kKeyTab, 1, "cmdCAST", 1},  {kKeySpace, 2, "cmdHIDE"},    {kKeyBackTab, 2, "cmdOTHER"},
      {kKeyBackTab, 2, "cmdHIT"},  {kKeyEnter, 4, "cmdHIDE"},    {kKeyTab, 4, "cmdRURU"},
  };
  std::int64_t t = h.now() + 10;
  h.sim.key(t, '5');
  int checked = 0;
  for (const Step& s : steps) {
    t += 100;
    h.sim.key(t, s.key);
    h.sim.at(t + 50, [this, &s, &checked] {
      SCOPED_TRACE(::testing::Message() << "after key " << s.key << ", step " << checked);
      expectSelected(s.page);
      EXPECT_TRUE(c(s.focus).hasFocus());
      EXPECT_EQ(c("txtHELP").scrollPosition(), s.scroll);
      ++checked;
    });
  }
  // Held, ↓ scrolls on with the repeats.
  h.sim.keyDown(t + 100, kKeyDown);
  for (int i = 1; i <= 5; ++i) h.sim.keyRepeat(t + 100 + 30 * i, kKeyDown);
  h.sim.keyUp(t + 300, kKeyDown);
  h.sim.at(t + 350, [this] { EXPECT_EQ(c("txtHELP").scrollPosition(), 6); });
  h.sim.key(t + 400, kKeyBackTab);  // round to the close button
  h.sim.key(t + 500, kKeyEnter);
  h.run(static_cast<int>(t - h.now()) + 800);
  EXPECT_EQ(checked, static_cast<int>(std::size(steps)));
  EXPECT_FALSE(h.sim.window("Form6")->visible());
  EXPECT_EQ(h.prompt(), "キャスティング");
}

TEST_F(HelpTest, ThePageAndTheScrollPositionAreKeptBetweenOpenings) {
  std::int64_t t = open(h.now());
  h.sim.click(t + 100, "Form6.cmdOTHER");
  h.sim.at(t + 200, [this] { c("txtHELP").setScrollPosition(40); });
  h.sim.click(t + 300, "Form6.cmdHIDE");
  h.run(400);
  ASSERT_FALSE(h.sim.window("Form6")->visible());

  t = open(h.now() + 100);
  int checks = 0;
  h.sim.at(t + 50, [this, &checks] {
    EXPECT_TRUE(h.sim.window("Form6")->visible());
    expectSelected(5);
    EXPECT_EQ(c("txtHELP").scrollPosition(), 40);
    EXPECT_TRUE(c("cmdHIDE").hasFocus());
    ++checks;
  });
  h.sim.click(t + 100, "Form6.cmdHIDE");
  h.run(300);
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(h.sim.modalCount("Form6"), 2);
}

TEST_F(HelpTest, TheSystemsCloseCommandStartsTheNextOpeningAfresh) {
  std::int64_t t = open(h.now());
  h.sim.click(t + 100, "Form6.cmdHIT");
  h.sim.closeWindow(t + 200, "Form6");
  h.run(300);
  ASSERT_FALSE(h.sim.window("Form6")->visible());
  EXPECT_EQ(h.prompt(), "キャスティング");

  t = open(h.now() + 100);
  int checks = 0;
  h.sim.at(t + 50, [this, &checks] {
    expectSelected(1);
    EXPECT_EQ(c("txtHELP").scrollPosition(), 0);
    ++checks;
  });
  h.sim.click(t + 100, "Form6.cmdHIDE");
  h.run(300);
  EXPECT_EQ(checks, 1);
}

}  // namespace
}  // namespace tomiro
