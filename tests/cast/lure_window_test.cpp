// The lure window: its layout, the eight boxes acting as one radio group,
// confirmation, and what the chosen lure does to the next cast.
#include <gtest/gtest.h>

#include <array>

#include "cast/cast_support.h"
#include "cast/lure_window.h"
#include "flow/prompt.h"
#include "flow/turn_cycle.h"

namespace tomiro {
namespace {

using namespace casttest;

std::string box(int i) { return "Form2." + cast::lureBoxName(i); }

// Which boxes show pressed, as a string of eight 0/1 characters.
std::string pressedBoxes(GameHarness& h) {
  std::string out;
  for (int i = 0; i < 8; ++i) {
    auto* c = h.sim.control(box(i));
    out += c && c->checked() ? '1' : '0';
  }
  return out;
}

// Records at time t which boxes show pressed and whether OK has the focus.
struct Snapshot {
  std::string pressed;
  bool okFocused = false;
};
void snapshotAt(GameHarness& h, std::int64_t t, Snapshot& out) {
  h.sim.at(t, [&h, &out] {
    out.pressed = pressedBoxes(h);
    auto* ok = h.sim.control("Form2.cmdCLOSE");
    out.okFocused = ok && ok->hasFocus();
  });
}

TEST(LureWindow, BoxesActAsOneRadioGroupAndOkTakesTheChoice) {
  GameHarness h;
  h.newGame();
  // A mark on the zone map that a new placement of the bass wipes out.
  paintZones(h, {{100, -300, 110, -310, core::bassClass(70).zoneColor}});
  const std::int64_t t = h.now() + 100;
  h.sim.click(t, "Form1.cmdRUAR");
  std::array<Snapshot, 5> seen;
  snapshotAt(h, t + 100, seen[0]);
  h.sim.click(t + 200, box(4));
  snapshotAt(h, t + 300, seen[1]);
  h.sim.click(t + 400, box(4));  // the pressed box again
  snapshotAt(h, t + 500, seen[2]);
  h.sim.click(t + 600, box(1));
  snapshotAt(h, t + 700, seen[3]);
  h.sim.click(t + 800, box(6));
  snapshotAt(h, t + 900, seen[4]);
  h.sim.at(t + 950, [&h] {
    // Nothing changes before OK.
    EXPECT_EQ(h.st().LURE_NUM, 0);
    EXPECT_EQ(h.st().SINK_SPEED, 3);
  });
  h.sim.click(t + 1000, "Form2.cmdCLOSE");
  h.sim.runUntil(t + 2000);

  EXPECT_EQ(seen[0].pressed, "10000000");
  EXPECT_EQ(seen[1].pressed, "00001000");
  EXPECT_TRUE(seen[1].okFocused);
  EXPECT_EQ(seen[2].pressed, "00001000") << "clicking the pressed box leaves it pressed";
  EXPECT_TRUE(seen[2].okFocused);
  EXPECT_EQ(seen[3].pressed, "01000000");
  EXPECT_EQ(seen[4].pressed, "00000010");

  EXPECT_EQ(h.sim.modalCount("Form2"), 1);
  EXPECT_EQ(h.st().LURE_NUM, 6);
  EXPECT_EQ(h.st().SINK_SPEED, 7);
  // Back in the ready state, with new bass.
  EXPECT_EQ(h.prompt(), flow::kPromptCasting);
  EXPECT_TRUE(h.game.f1.chkCOMENT->visible());
  EXPECT_TRUE(h.st().INPUT_LOCK);
  EXPECT_TRUE(h.game.f1.cmdRUAR->enabled());
  EXPECT_EQ(h.st().CAST_NUM, 0);
  EXPECT_NE(h.game.f1.water.read(105, -305), core::bassClass(70).zoneColor);
}

TEST(LureWindow, PressAndReleaseOnThePressedBoxKeepsItPressed) {
  GameHarness h;
  h.newGame();
  const std::int64_t t = h.now() + 100;
  h.sim.click(t, "Form1.cmdRUAR");
  Snapshot whileDown, afterUp;
  h.sim.mouseDown(t + 200, box(0), MouseButton::Left);
  snapshotAt(h, t + 250, whileDown);
  h.sim.mouseUp(t + 300, box(0), MouseButton::Left);
  snapshotAt(h, t + 350, afterUp);
  // Pressed on box 2, let go over box 3: no click, yet one box stays pressed.
  Snapshot draggedOff;
  h.sim.mouseDown(t + 400, box(2), MouseButton::Left);
  h.sim.mouseUp(t + 450, box(3), MouseButton::Left);
  snapshotAt(h, t + 500, draggedOff);
  h.sim.click(t + 600, "Form2.cmdCLOSE");
  h.sim.runUntil(t + 1500);
  EXPECT_EQ(whileDown.pressed, "10000000");
  EXPECT_EQ(afterUp.pressed, "10000000");
  EXPECT_EQ(draggedOff.pressed, "00100000");
  EXPECT_EQ(h.st().LURE_NUM, 2);
  EXPECT_EQ(h.st().SINK_SPEED, 3);
}

TEST(LureWindow, ConfirmingWithoutAChoiceKeepsTheLureButPlacesNewBass) {
  GameHarness h;
  h.newGame();
  h.st().LURE_NUM = 3;
  h.st().SINK_SPEED = 5;
  paintZones(h, {{100, -300, 110, -310, core::bassClass(70).zoneColor}});
  const std::int64_t t = h.now() + 100;
  h.sim.click(t, "Form1.cmdRUAR");
  Snapshot opened;
  snapshotAt(h, t + 100, opened);
  h.sim.click(t + 200, "Form2.cmdCLOSE");
  h.sim.runUntil(t + 1000);
  EXPECT_EQ(opened.pressed, "00010000");
  EXPECT_TRUE(opened.okFocused);
  EXPECT_EQ(h.st().LURE_NUM, 3);
  EXPECT_EQ(h.st().SINK_SPEED, 5);
  EXPECT_NE(h.game.f1.water.read(105, -305), core::bassClass(70).zoneColor);
}

TEST(LureWindow, OnlyOkClosesIt) {
  GameHarness h;
  h.newGame();
  const std::int64_t t = h.now() + 100;
  h.sim.click(t, "Form1.cmdRUAR");
  h.sim.click(t + 100, box(7));
  h.sim.closeWindow(t + 200, "Form2");
  bool stillOpen = false;
  h.sim.at(t + 300, [&] { stillOpen = h.sim.control("Form2.cmdCLOSE") != nullptr &&
                                      h.sim.window("Form2")->visible(); });
  h.sim.click(t + 400, "Form2.cmdCLOSE");
  h.sim.runUntil(t + 1000);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(h.st().LURE_NUM, 7);
}

// Keys alone, from the bar's key 2: the arrows move the pressed lure round
// the group and the focus with it, Tab goes between the group and OK, Esc
// and Space on a box change nothing, and Enter is OK.
TEST(LureWindow, TheArrowsMoveThePressedLureAndEnterTakesIt) {
  using platform::kKeyBackTab, platform::kKeyDown, platform::kKeyEnter, platform::kKeyEscape,
      platform::kKeyLeft, platform::kKeyRight, platform::kKeySpace, platform::kKeyTab,
      platform::kKeyUp;
  struct Step {
    int key;
    const char* pressed;
    int focus;  // the box with the focus; -1: OK
  };
  const Step steps[] = {
      {kKeyRight, "01000000", 1}, {kKeyLeft, "10000000", 0},  {kKeyLeft, "00000001", 7},
      {kKeyDown, "10000000", 0},  {kKeyUp, "00000001", 7},    {kKeyUp, "00000010", 6},
      {kKeyTab, "00000010", -1},  {kKeyTab, "00000010", 6},   {kKeySpace, "00000010", 6},
      {kKeyEscape, "00000010", 6}, {kKeyBackTab, "00000010", -1},
  };
  GameHarness h;
  h.newGame();
  std::int64_t t = h.now() + 10;
  h.sim.key(t, '2');
  int checked = 0;
  for (const Step& s : steps) {
    t += 100;
    h.sim.key(t, s.key);
    h.sim.at(t + 50, [&h, &s, &checked] {
      SCOPED_TRACE(::testing::Message() << "after key " << s.key << ", step " << checked);
      ASSERT_NE(h.sim.window("Form2"), nullptr);
      EXPECT_EQ(pressedBoxes(h), s.pressed);
      EXPECT_TRUE(h.sim.control(s.focus < 0 ? std::string("Form2.cmdCLOSE") : box(s.focus))
                      ->hasFocus());
      EXPECT_EQ(h.st().LURE_NUM, 0) << "nothing changes before OK";
      ++checked;
    });
  }
  // Held, → goes on with the repeats: 6 → 7 → 0 → 1.
  h.sim.keyDown(t + 100, kKeyRight);
  h.sim.keyRepeat(t + 150, kKeyRight);
  h.sim.keyRepeat(t + 200, kKeyRight);
  h.sim.keyUp(t + 250, kKeyRight);
  h.sim.key(t + 300, kKeyEnter);
  h.run(static_cast<int>(t - h.now()) + 600);
  EXPECT_EQ(checked, static_cast<int>(std::size(steps)));
  EXPECT_EQ(h.sim.window("Form2"), nullptr);
  EXPECT_EQ(h.st().LURE_NUM, 1);
  EXPECT_EQ(h.st().SINK_SPEED, 3);
  EXPECT_EQ(h.prompt(), flow::kPromptCasting);
}

TEST(LureWindow, OpensWithTheFirstLureAfterANewGame) {
  GameHarness h;
  h.newGame();
  std::int64_t t = h.now() + 100;
  h.sim.click(t, "Form1.cmdRUAR");
  h.sim.click(t + 100, box(5));
  h.sim.click(t + 200, "Form2.cmdCLOSE");
  h.sim.runUntil(t + 1000);
  ASSERT_EQ(h.st().LURE_NUM, 5);
  h.sim.at(h.now() + 10, [&h] { flow::SET_NEW_GAME(h.game); });
  t = h.now() + 100;
  h.sim.click(t, "Form1.cmdRUAR");
  Snapshot opened;
  snapshotAt(h, t + 100, opened);
  h.sim.click(t + 200, "Form2.cmdCLOSE");
  h.sim.runUntil(t + 1000);
  EXPECT_EQ(opened.pressed, "10000000");
  EXPECT_EQ(h.st().LURE_NUM, 0);
  EXPECT_EQ(h.st().SINK_SPEED, 3);
  EXPECT_EQ(h.sim.modalCount("Form2"), 2);
}

struct LayoutCase {
  std::string control;
  platform::Rect rect;  // at 96 dots per inch
  std::string text;
};

// Laid out as designed at 96 dpi and scaled with the density (texts by the
// scaled font sizes).
class LureWindowLayout : public ::testing::TestWithParam<int> {};

TEST_P(LureWindowLayout, PlacesEveryControlScaledByTheDensity) {
  const int dpi = GetParam();
  sim::SimPlatform::Options options;
  options.dpi = dpi;
  GameHarness h(options);
  h.newGame();
  auto px = [dpi](int v) { return static_cast<int>(std::nearbyint(v * dpi / 96.0)); };
  const std::vector<LayoutCase> cases = {
      {"Frame1", {8, 8, 305, 169}, "ルアー選択 （沈速別）"},
      {"Label1", {24, 40, 41, 17}, "ライト"},
      {"Label2", {24, 80, 41, 17}, "ミドル"},
      {"Label3", {24, 120, 41, 17}, "ヘビー"},  // widened so that it does not wrap
      {"chkRUAR(0)", {80, 32, 49, 25}, ""},
      {"chkRUAR(2)", {224, 32, 49, 25}, ""},
      {"chkRUAR(4)", {152, 72, 49, 25}, ""},
      {"chkRUAR(7)", {152, 112, 49, 25}, ""},
      {"cmdCLOSE", {224, 120, 73, 41}, "OK"},
  };
  const std::int64_t t = h.now() + 100;
  h.sim.click(t, "Form1.cmdRUAR");
  h.sim.at(t + 100, [&] {
    for (const LayoutCase& c : cases) {
      auto* control = h.sim.control("Form2." + c.control);
      ASSERT_NE(control, nullptr) << c.control;
      const platform::Rect want{px(c.rect.x), px(c.rect.y), px(c.rect.w), px(c.rect.h)};
      EXPECT_EQ(control->geometry(), want) << c.control;
      EXPECT_EQ(control->text(), c.text) << c.control;
    }
    const GameState& s = h.st();
    const platform::Inspection& inspect = h.sim.inspection();
    const platform::Font frame = inspect.font(*h.sim.control("Form2.Frame1"));
    EXPECT_EQ(frame.pointSize, s.FONT_12);
    EXPECT_TRUE(frame.bold);
    EXPECT_EQ(inspect.font(*h.sim.control("Form2.Label1")).pointSize, s.FONT_9);
    auto* ok = h.sim.control("Form2.cmdCLOSE");
    EXPECT_EQ(inspect.font(*ok).pointSize, s.FONT_10);
    EXPECT_TRUE(inspect.font(*ok).bold);
    EXPECT_EQ(inspect.background(*ok), rgb(192, 192, 255));
  });
  h.sim.click(t + 200, "Form2.cmdCLOSE");
  h.sim.runUntil(t + 1000);
  EXPECT_EQ(h.sim.modalCount("Form2"), 1);
}

INSTANTIATE_TEST_SUITE_P(Densities, LureWindowLayout, ::testing::Values(96, 120),
                         [](const auto& info) { return "Dpi" + std::to_string(info.param); });

// The chosen lure is the one the next cast throws, and it sinks at its speed.
TEST(LureWindow, TheChoiceChangesTheNextCast) {
  GameHarness h;
  h.newGame();
  std::int64_t t = h.now() + 100;
  h.sim.click(t, "Form1.cmdRUAR");
  h.sim.click(t + 100, box(4));
  h.sim.click(t + 200, "Form2.cmdCLOSE");
  h.sim.runUntil(t + 1000);
  ASSERT_EQ(h.st().LURE_NUM, 4);
  ASSERT_EQ(h.st().SINK_SPEED, 5);
  h.startCasting();
  useBackground(h, makeBackground(h.sim, [](int) { return -300; }));

  Swing swing = startSwing(h, h.now() + 100);
  swing.rightDown(swing.frameMiddle(11));
  h.sim.runUntil(swing.t0 + 1000);  // the cast handler returns at the landing
  ASSERT_TRUE(h.st().LURE_IN_WATER);
  const float x = h.st().LURE_X;
  // Where the mask is black the playfield shows the sprite's own pixels.
  const auto& mask = *h.game.pics.imgMR[4];
  const auto& pic = *h.game.pics.imgR[4];
  const auto& other = *h.game.pics.imgR[0];
  const auto* play = h.game.f1.picP->surface();
  const int c0 = static_cast<int>(std::nearbyint(x));
  int covered = 0, mismatches = 0, unlikeLure0 = 0;
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 24; ++i) {
      if (mask.pixel(i, j) != 0) continue;
      ++covered;
      if (play->pixel(c0 + i, 240 + j) != pic.pixel(i, j)) ++mismatches;
      if (pic.pixel(i, j) != other.pixel(i, j)) ++unlikeLure0;
    }
  ASSERT_GT(covered, 0) << "lure 4 has a mask";
  ASSERT_GT(unlikeLure0, 0) << "lure 4 looks unlike lure 0";
  EXPECT_EQ(mismatches, 0);

  const std::int64_t landed = h.now();
  h.sim.runUntil(landed + 200 * 3 + 100);
  EXPECT_EQ(h.st().LURE_Y, -15.0f);
}

}  // namespace
}  // namespace tomiro
