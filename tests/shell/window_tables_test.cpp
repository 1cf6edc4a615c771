// Each window of the game, as it stands when it opens, is its table: every
// row built with its kind, parent, place grown as the row says, font at the
// scaled size, colours, text and tool tip, at 96 dpi and at 144 dpi (windows
// grown by 1.5), and nothing of it moved or restyled by the window's code.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "bass/catch_window.h"
#include "bass/catch_window_layout.h"
#include "cast/lure_window_layout.h"
#include "core/layout.h"
#include "help/help_window_layout.h"
#include "record/record_window_layout.h"
#include "shell/farewell_layout.h"
#include "shell/main_window_layout.h"
#include "shell/splash_layout.h"
#include "support/harness.h"

namespace tomiro {
namespace {

using core::ControlDesign;
using core::Grow;
using platform::ControlKind;
using platform::Point;
using platform::Rect;
using testing::GameHarness;

// One test parameter: the dpi the simulated screen reports, paired with the factor expected for
// growing rows and windows; the suite pairs 96 dpi with 1.0 and 144 dpi with 1.5.
struct Density {
  int dpi;
  double scale;  // how much the dialogs grow on the 1920×1080 screen
};

void PrintTo(const Density& d, std::ostream* os) { *os << d.dpi << " dpi"; }

class WindowTables : public ::testing::TestWithParam<Density> {
 protected:
  // The harness is built from the parameter, so every test already runs at its density.
  WindowTables() : h(options()) {}
  // Only dpi varies; the screen stays 1920×1080, and the harness adds its temporary folder and
  // shared picture cache.
  static sim::SimPlatform::Options options() {
    sim::SimPlatform::Options o;
    o.screen = {1920, 1080};
    o.dpi = GetParam().dpi;
    return o;
  }

  // Scales by the density and rounds to nearest, halves to even under the default rounding mode:
  // at 1.5, 7 becomes 10 (from 10.5) and 5 becomes 8 (from 7.5).
  int grown(int v) const { return static_cast<int>(std::nearbyint(v * GetParam().scale)); }

  // Lines scale both ends separately and span them inclusively: from x 3 to 10 at 1.5 the ends
  // become 4 (from 4.5) and 15, so x is 4 and the width is 12.
  Rect expectedPlace(const ControlDesign& c) const {
    const Rect r = c.place;
    if (c.kind == ControlKind::Line)
      return {grown(r.x), grown(r.y), grown(c.to.x) - grown(r.x) + 1,
              grown(c.to.y) - grown(r.y) + 1};
    // Grow::All scales corner and size; Grow::Size keeps the tabled corner but scales the size;
    // any other grow leaves the place unscaled.
    if (c.grow == Grow::All) return {grown(r.x), grown(r.y), grown(r.w), grown(r.h)};
    if (c.grow == Grow::Size) return {r.x, r.y, grown(r.w), grown(r.h)};
    return r;
  }

  // The window now on the simulation against its table; `moved` gives the
  // corner of controls placed from elsewhere than their parent's corner.
  void expectAsTabled(const core::WindowLayout& layout, std::map<std::string, Point> moved = {}) {
    SCOPED_TRACE(layout.name);
    const sim::SimWindow* w = h.sim.window(layout.name);
    // A missing window ends this check only, and its rows are then skipped.
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->kind(), layout.kind);
    EXPECT_EQ(w->title(), layout.title);
    EXPECT_EQ(w->background(), layout.background);
    // The main window fills the screen at every density; other windows scale only when their table
    // grows them.
    if (layout.kind == platform::WindowKind::Main) {
      EXPECT_EQ(w->clientSize(), (platform::Size{1920, 1080}));
    } else if (layout.grow == Grow::All) {
      EXPECT_EQ(w->clientSize(), (platform::Size{grown(layout.client.w), grown(layout.client.h)}));
    } else {
      EXPECT_EQ(w->clientSize(), layout.client);
    }
    for (const ControlDesign& c : layout.controls) expectRow(layout, c, moved);
  }

  void expectRow(const core::WindowLayout& layout, const ControlDesign& c,
                 const std::map<std::string, Point>& moved) {
    SCOPED_TRACE(c.name);
    const sim::SimControl* got = h.sim.control(std::string(layout.name) + "." + c.name);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->kind(), c.kind);
    // A null parent in the table means a control with no parent; both sides compare as strings,
    // empty for none.
    EXPECT_EQ(got->parent() ? got->parent()->name() : "", c.parent ? c.parent : "");
    Rect want = expectedPlace(c);
    if (auto it = moved.find(c.name); it != moved.end()) {
      want.x += it->second.x;
      want.y += it->second.y;
    }
    EXPECT_EQ(got->geometry(), want);
    const platform::Inspection& inspect = h.sim.inspection();
    // The font is compared with what core::fontOf derives from the game state for the row's size,
    // face and boldness, not with the raw tabled size.
    EXPECT_EQ(inspect.font(*got), core::fontOf(h.st(), c.font, c.face, c.bold));
    if (c.kind == ControlKind::Line) {
      EXPECT_EQ(got->lineColor(), c.foreground);
    } else {
      EXPECT_EQ(inspect.background(*got), c.background);
      EXPECT_EQ(got->foreground(), c.foreground);
    }
    EXPECT_EQ(got->align(), c.align);
    EXPECT_EQ(got->border(), c.border);
    // Text and tool tip are checked only when the row gives one.
    if (c.text) {
      EXPECT_EQ(got->text(), c.text);
    }
    if (c.toolTip) {
      EXPECT_EQ(inspect.toolTip(*got), c.toolTip);
    }
  }

  GameHarness h;
};

// The splash is checked from a callback the simulation fires at virtual time 500; splashSeen shows
// that it fired, since a callback that never runs would fail nothing.
TEST_P(WindowTables, SplashMainRecordAndHelpWindowsAfterStartUp) {
  bool splashSeen = false;
  h.sim.at(500, [&] {
    splashSeen = true;
    expectAsTabled(shell::kForm7Layout);
  });
  h.boot();
  h.run(100);
  EXPECT_TRUE(splashSeen);
  // picP and picBAR are placed from the playfield origin in the game state rather than from their
  // parent's corner.
  const Point org{h.st().ORG_X, h.st().ORG_Y};
  expectAsTabled(shell::kForm1Layout, {{"picP", org}, {"picBAR", org}});
  expectAsTabled(record::kForm4Layout);
  expectAsTabled(help::kForm6Layout);
}

// Each window is checked 100 ms after the click or call that opens it, then closed 100 ms later so
// the next can open; seen counts the three checks.
TEST_P(WindowTables, LureCatchAndFarewellWindowsAsTheyOpen) {
  h.newGame();
  std::int64_t t = h.now() + 100;
  int seen = 0;
  h.sim.click(t, "Form1.cmdRUAR");
  // The comma runs ++seen before the check, so seen counts callbacks that ran even when a check
  // fails.
  h.sim.at(t + 100, [&] { ++seen, expectAsTabled(cast::kForm2Layout); });
  h.sim.click(t + 200, "Form2.cmdCLOSE");
  h.sim.at(t + 1000, [&] {
    h.st().BASS_CM = 50;
    bass::showCatchWindow(h.game);
  });
  h.sim.at(t + 1100, [&] { ++seen, expectAsTabled(bass::kForm3Layout); });
  h.sim.click(t + 1200, "Form3.cmdOK");
  h.sim.click(t + 2000, "Form1.cmdEXIT");
  h.sim.at(t + 2100, [&] { ++seen, expectAsTabled(shell::kForm5Layout); });
  h.sim.click(t + 2200, "Form5.Command1");
  h.run(3000);
  EXPECT_EQ(seen, 3);
  EXPECT_TRUE(h.sim.exitStatus().has_value());
}

// Runs every test at both densities, named Dpi96 and Dpi144.
INSTANTIATE_TEST_SUITE_P(Densities, WindowTables,
                         ::testing::Values(Density{96, 1.0}, Density{144, 1.5}),
                         [](const auto& info) { return "Dpi" + std::to_string(info.param.dpi); });

}  // namespace
}  // namespace tomiro
