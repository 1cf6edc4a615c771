// The window builder: a small table of its own, built on the simulation at
// 96 dpi and at 144 dpi (windows grown by 1.5), must come out as it says.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/game.h"
#include "core/layout.h"
#include "core/palette.h"
#include "support/harness.h"

namespace tomiro::core {
namespace {

using platform::Align;
using platform::ControlKind;
using platform::Font;
using platform::Rect;
using testing::GameHarness;

// Frame1 parents Label1 and Line1; Label1 grows by size only, Image1 not at all and sits left of
// the client area at x -70; the rest take the default grow. Line1's width comes from its two ends:
// 90 − 16 + 1 = 75.
constexpr ControlDesign kControls[] = {
    {.name = "Frame1", .kind = ControlKind::Frame, .place = {10, 20, 101, 51},
     .background = palette::kOlive, .foreground = palette::kBlue, .font = 14,
     .face = Face::Proportional, .bold = true, .text = "枠"},
    {.name = "Label1", .kind = ControlKind::Label, .place = {5, 7, 41, 17}, .grow = Grow::Size,
     .foreground = palette::kWhite, .font = 9, .align = Align::Right, .border = true,
     .parent = "Frame1", .text = "ライト", .toolTip = "ヒント"},
    {.name = "Image1", .kind = ControlKind::PictureBox, .place = {-70, 36, 32, 32},
     .grow = Grow::None},
    {.name = "Line1", .kind = ControlKind::Line, .place = {16, 30}, .foreground = palette::kBlue,
     .to = {90, 30}, .parent = "Frame1"},
    {.name = "cmdOK", .kind = ControlKind::Button, .place = {3, 100, 73, 41},
     .background = palette::kLavender, .font = 48, .align = Align::Center, .text = "OK"},
};

// The client 321×183 at 144 dpi becomes 481.5 → 482 by 274.5 → 274, halves going to the even
// neighbour.
constexpr WindowLayout kLayout{
    .name = "FormT",
    .kind = platform::WindowKind::Dialog,
    .title = "試験",
    .client = {321, 183},
    .background = palette::kRed,
    .font = 10,
    .face = Face::Proportional,
    .controls = kControls,
};
// Checked while compiling, so an edit that breaks the table's rules stops the build.
static_assert(wellFormed(kLayout));

// Tables the compiler refuses.
constexpr ControlDesign kOddFont[] = {{.name = "a", .font = 11}};
// A parent must come before the controls inside it.
constexpr ControlDesign kParentAfter[] = {{.name = "a", .parent = "b"},
                                          {.name = "b", .kind = ControlKind::Frame}};
// A parent left at the default kind, not a Frame, is refused.
constexpr ControlDesign kParentLabel[] = {{.name = "b"}, {.name = "a", .parent = "b"}};
// Names must be unique within a table.
constexpr ControlDesign kTwice[] = {{.name = "a"}, {.name = "a"}};
static_assert(!wellFormed({.name = "x", .controls = kOddFont}));
static_assert(!wellFormed({.name = "x", .font = 13}));
static_assert(!wellFormed({.name = "x", .controls = kParentAfter}));
static_assert(!wellFormed({.name = "x", .controls = kParentLabel}));
static_assert(!wellFormed({.name = "x", .controls = kTwice}));

// What one density must yield: each control's geometry and the window's client size.
struct Density {
  int dpi;
  Rect frame, label, image, line, ok;
  platform::Size client;
};

// Makes a failure message name the parameter as "96 dpi" or "144 dpi".
void PrintTo(const Density& d, std::ostream* os) { *os << d.dpi << " dpi"; }

class Builder : public ::testing::TestWithParam<Density> {
 protected:
  // `h` is built from `options()`, which reads the test parameter, so the simulation already has
  // the density before the window is built.
  Builder() : h(options()) {
    // Sizes the builder must take from the game state, not from the table.
    h.st().FONT_9 = 7;
    // FONT_10 is the scaled size of the window's nominal font 10, which is why the window's font
    // comes out at 8.
    h.st().FONT_10 = 8;
    h.st().FONT_14 = 11;
    h.st().FONT_48 = 38;
    // The font sizes must be set before this call, since the builder reads them from the game
    // state as it builds.
    window = buildWindow(h.game, kLayout, nullptr);
  }
  static sim::SimPlatform::Options options() {
    sim::SimPlatform::Options o;
    o.screen = {1920, 1080};
    o.dpi = GetParam().dpi;
    return o;
  }
  // Controls are found by "FormT." plus their name; a missing one throws, so the test fails naming
  // it instead of dereferencing null.
  sim::SimControl& built(const char* name) {
    sim::SimControl* c = h.sim.control(std::string("FormT.") + name);
    if (c == nullptr) throw std::runtime_error(std::string("not built: ") + name);
    return *c;
  }

  GameHarness h;
  std::unique_ptr<platform::Window> window;
};

TEST_P(Builder, MakesTheWindowWithItsClientGrownAndItsDefaultFont) {
  const sim::SimWindow* w = h.sim.window("FormT");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->kind(), platform::WindowKind::Dialog);
  EXPECT_EQ(w->title(), "試験");
  EXPECT_EQ(w->clientSize(), GetParam().client);
  EXPECT_EQ(w->background(), palette::kRed);
  EXPECT_EQ(w->font(), (Font{platform::kFaceProportional, 8, false}));
  // Building does not show the window.
  EXPECT_FALSE(w->visible());
}

TEST_P(Builder, PlacesEachControlAsItsGrowSays) {
  const Density& d = GetParam();
  EXPECT_EQ(built("Frame1").geometry(), d.frame);
  EXPECT_EQ(built("Label1").geometry(), d.label);
  EXPECT_EQ(built("Image1").geometry(), d.image);
  EXPECT_EQ(built("Line1").geometry(), d.line);
  EXPECT_EQ(built("Line1").lineFrom(), (platform::Point{d.line.x, d.line.y}));
  // The line's end is its start plus width − 1: at 144 dpi, 24 + 112 − 1 = 136.
  EXPECT_EQ(built("Line1").lineTo(), (platform::Point{d.line.x + d.line.w - 1, d.line.y}));
  EXPECT_EQ(built("cmdOK").geometry(), d.ok);
}

TEST_P(Builder, GivesEachControlItsKindParentStyleTextAndToolTip) {
  struct Want {
    const char* name;
    ControlKind kind;
    const char* parent;  // "": the client area
    const char* family;
    int size;
    bool bold;
    std::optional<platform::Rgb> background, foreground;
    Align align;
    bool border;
    const char* text;
    const char* toolTip;
  };
  // Sizes here are the scaled ones set in the constructor: 14 → 11, 9 → 7, 48 → 38; a control
  // naming no face has the empty family.
  const Want wants[] = {
      {"Frame1", ControlKind::Frame, "", platform::kFaceProportional, 11, true, palette::kOlive,
       palette::kBlue, Align::Left, false, "枠", ""},
      {"Label1", ControlKind::Label, "Frame1", "", 7, false, std::nullopt, palette::kWhite,
       Align::Right, true, "ライト", "ヒント"},
      // No font named: the platform's default.
      {"Image1", ControlKind::PictureBox, "", "", 9, false, std::nullopt, std::nullopt,
       Align::Left, false, "", ""},
      {"cmdOK", ControlKind::Button, "", "", 38, false, palette::kLavender, std::nullopt,
       Align::Center, false, "OK", ""},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(w.name);
    sim::SimControl& c = built(w.name);
    EXPECT_EQ(c.kind(), w.kind);
    // A control with no parent reads as the empty name, matching "".
    EXPECT_EQ(c.parent() ? c.parent()->name() : "", w.parent);
    EXPECT_EQ(h.sim.inspection().font(c), (Font{w.family, w.size, w.bold}));
    EXPECT_EQ(h.sim.inspection().background(c), w.background);
    EXPECT_EQ(c.foreground(), w.foreground);
    EXPECT_EQ(c.align(), w.align);
    EXPECT_EQ(c.border(), w.border);
    EXPECT_EQ(c.text(), w.text);
    EXPECT_EQ(h.sim.inspection().toolTip(c), w.toolTip);
  }
  EXPECT_EQ(built("Line1").kind(), ControlKind::Line);
  EXPECT_EQ(built("Line1").parent(), &built("Frame1"));
  EXPECT_EQ(built("Line1").lineColor(), palette::kBlue);
}

// FONT_10 stays 8 and is not checked; the three changed sizes show that applyFonts rereads the
// state instead of keeping the sizes from building.
TEST_P(Builder, AppliesTheFontsAgainAtTheCurrentScaledSizes) {
  h.st().FONT_9 = 6;
  h.st().FONT_14 = 9;
  h.st().FONT_48 = 30;
  applyFonts(h.game, *window, kLayout);
  const auto font = [&](const char* name) { return h.sim.inspection().font(built(name)); };
  EXPECT_EQ(font("Frame1"), (Font{platform::kFaceProportional, 9, true}));
  EXPECT_EQ(font("Label1"), (Font{"", 6, false}));
  EXPECT_EQ(font("cmdOK"), (Font{"", 30, false}));
  EXPECT_EQ(font("Image1"), Font{}) << "a control that names no font keeps the default";
}

INSTANTIATE_TEST_SUITE_P(
    Densities, Builder,
    ::testing::Values(
        Density{96, {10, 20, 101, 51}, {5, 7, 41, 17}, {-70, 36, 32, 32}, {16, 30, 75, 1},
                {3, 100, 73, 41}, {321, 183}},
        // Halves go to the even neighbour: 151.5 → 152, 76.5 → 76, 25.5 → 26.
        Density{144, {15, 30, 152, 76}, {5, 7, 62, 26}, {-70, 36, 32, 32}, {24, 45, 112, 1},
                {4, 150, 110, 62}, {482, 274}}),
    [](const auto& info) { return "Dpi" + std::to_string(info.param.dpi); });

// `control` throws `logic_error` for an unknown name, and for a known one returns the same object
// as `find`.
TEST(Layout, AskedForAControlItDoesNotHoldTheBuilderSaysSo) {
  GameHarness h;
  auto window = buildWindow(h.game, kLayout, nullptr);
  EXPECT_THROW(control(*window, "cmdNONE"), std::logic_error);
  EXPECT_EQ(&control(*window, "cmdOK"), window->find("cmdOK"));
}

// Positions come from the table unscaled: Label1's 5, 7 plus Frame1's 10, 20 gives 15, 27; Line1's
// 16, 30 gives 26, 50.
TEST(Layout, PlacesInTheWindowAddTheParentsCorners) {
  EXPECT_EQ(placeInWindow(kLayout, *findDesign(kLayout, "Label1")), (Rect{15, 27, 41, 17}));
  EXPECT_EQ(placeInWindow(kLayout, *findDesign(kLayout, "Line1")), (Rect{26, 50, 75, 1}));
  EXPECT_EQ(placeInWindow(kLayout, *findDesign(kLayout, "cmdOK")), (Rect{3, 100, 73, 41}));
  EXPECT_EQ(findDesign(kLayout, "cmdNONE"), nullptr);
}

// Each field gets a distinct value (100 + i), so a size mapped to the wrong field shows up; an
// unknown size (11) gives 0, and a font of size 0 equals the default `Font{}`.
TEST(Layout, ScaledFontSizesAreTheGameStatesOwn) {
  GameState s;
  const int nominal[] = {9, 10, 12, 14, 16, 18, 20, 22, 36, 48};
  std::int16_t* fields[] = {&s.FONT_9,  &s.FONT_10, &s.FONT_12, &s.FONT_14, &s.FONT_16,
                            &s.FONT_18, &s.FONT_20, &s.FONT_22, &s.FONT_36, &s.FONT_48};
  for (int i = 0; i < 10; ++i) *fields[i] = static_cast<std::int16_t>(100 + i);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(scaledFontSize(s, nominal[i]), 100 + i) << nominal[i];
  EXPECT_EQ(scaledFontSize(s, 11), 0);
  EXPECT_EQ(fontOf(s, 0, Face::Proportional, true), Font{});
}

}  // namespace
}  // namespace tomiro::core
