// Event loops of the simulation: modal windows, message boxes, stalls, the
// end of the program; and what the simulation records and models besides.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/sim/sim_platform.h"

namespace tomiro::sim {
namespace {

using platform::ControlKind;
using platform::WindowKind;
using platform::WindowDesign;

// Same helper as in the input tests; the name is the prefix of qualified names such as
// "Form6.cmdHIDE".
WindowDesign design(const std::string& name, WindowKind kind, platform::Size size) {
  WindowDesign s;
  s.name = name;
  s.kind = kind;
  s.clientSize = size;
  return s;
}

// Fixture: a shown main window "Form1" with an exit button, plus a helper that creates dialogs
// owned by it. Tests schedule actions with at() and scripted input, then run the simulation up to
// a time.
class SimLoopTest : public ::testing::Test {
 protected:
  SimLoopTest() {
    main = sim.createWindow(design("Form1", WindowKind::Main, {800, 600}), nullptr);
    exitButton = &main->add(ControlKind::Button, "cmdEXIT", {0, 0, 80, 25});
    main->show();
  }
  std::unique_ptr<platform::Window> dialog(const std::string& name) {
    return sim.createWindow(design(name, WindowKind::Dialog, {300, 200}), main.get());
  }

  SimPlatform sim{SimPlatform::Options{}};
  std::unique_ptr<platform::Window> main;
  platform::Control* exitButton = nullptr;
};

// showModal runs its own loop inside the action at 100. It returns only once the click at 700
// hides the dialog, so now() right after it reads 700.
TEST_F(SimLoopTest, AModalWindowReturnsWhenHidden) {
  auto dlg = dialog("Form6");
  auto& hideButton = dlg->add(ControlKind::Button, "cmdHIDE", {0, 0, 50, 20});
  hideButton.onClick = [&] { dlg->hide(); };
  std::int64_t returnedAt = -1;
  sim.at(100, [&] {
    dlg->showModal();
    returnedAt = sim.now();
  });
  sim.click(700, "Form6.cmdHIDE");
  sim.runUntil(1000);
  EXPECT_EQ(returnedAt, 700);
  EXPECT_FALSE(dlg->visible());
  EXPECT_FALSE(sim.window("Form6")->inModalLoop());
}

// Resetting dlg destroys the window inside its own click handler. showModal must still return, and
// by then the window is gone from lookup and the main window is active again.
TEST_F(SimLoopTest, AModalWindowReturnsWhenDestroyedByItsOwnButton) {
  auto dlg = dialog("Form2");
  auto& ok = dlg->add(ControlKind::Button, "cmdCLOSE", {0, 0, 50, 20});
  ok.onClick = [&] { dlg.reset(); };  // discards the window inside its handler
  bool returned = false;
  sim.at(0, [&] {
    dlg->showModal();
    returned = true;
  });
  sim.click(300, "Form2.cmdCLOSE");
  sim.runUntil(400);
  EXPECT_TRUE(returned);
  EXPECT_EQ(dlg, nullptr);
  EXPECT_EQ(sim.window("Form2"), nullptr);
  EXPECT_EQ(sim.activeWindow(), sim.window("Form1"));
}

// With no input scripted, no timer, and nothing that can end the modal loop, runUntil throws
// Stalled naming the window and the reason. The throw leaves the modal loop, so the window is no
// longer in it.
TEST_F(SimLoopTest, AModalWindowWithNothingScriptedStalls) {
  auto dlg = dialog("Form4");
  sim.at(10, [&] { dlg->showModal(); });
  try {
    sim.runUntil(100);
    FAIL() << "no stall";
  } catch (const Stalled& s) {
    EXPECT_NE(s.what.find("Form4"), std::string::npos) << s.what;
    EXPECT_NE(s.what.find("nothing scripted"), std::string::npos) << s.what;
  }
  EXPECT_FALSE(sim.window("Form4")->inModalLoop());
}

// A running timer keeps the modal loop going, but only up to the idle limit, where Stalled is
// thrown. The loop runs inside the action at 0, so the clock ends between 59800 and 60000 although
// runUntil asked for 10.
TEST_F(SimLoopTest, AModalWindowKeptAliveOnlyByATimerStallsAfterTheIdleLimit) {
  auto dlg = dialog("Form4");
  auto t = sim.createTimer("tmrBASS", 100);
  t->onTick = [] {};
  t->start();
  sim.at(0, [&] { dlg->showModal(); });
  EXPECT_THROW(sim.runUntil(10), Stalled);
  EXPECT_GT(sim.now(), 60000 - 200);
  EXPECT_LE(sim.now(), 60000);
}

// The timer, started at 50 with period 200, ticks at 250, 450 and 650, and the third tick hides
// the dialog. The loop jumps straight to each tick, and the clock stays at 650 although runUntil
// asked for 50.
TEST_F(SimLoopTest, AModalLoopJumpsToTheNextTickOrScriptedEvent) {
  auto dlg = dialog("Form3");
  auto t = sim.createTimer("tmrGET", 200);
  std::vector<std::int64_t> ticks;
  t->onTick = [&] {
    ticks.push_back(sim.now());
    if (ticks.size() == 3) dlg->hide();
  };
  sim.at(50, [&] {
    t->start();
    dlg->showModal();
    t->stop();
  });
  sim.runUntil(50);  // the whole modal loop runs inside the action
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{250, 450, 650}));
  EXPECT_EQ(sim.now(), 650);
}

// quit(3) runs in the click at 120, which is served by a pump inside the long action. That pump
// throws Closing, so the action never finishes and the click at 130 is never dispatched.
// Afterwards every pump, message box and modal show throws Closing, and runScript reports true.
TEST_F(SimLoopTest, QuitMakesPumpingThrowClosingAndStopsDispatch) {
  bool afterPump = false;
  int laterClicks = 0;
  exitButton->onClick = [&] { sim.quit(3); };
  auto& other = main->add(ControlKind::Button, "cmdING", {100, 0, 80, 25});
  other.onClick = [&] { ++laterClicks; };
  // A long handler pumps; the exit click arrives inside that pump.
  sim.at(0, [&] {
    for (int i = 0; i < 10; ++i) {
      sim.sleep(50);
      sim.pumpEvents();
    }
    afterPump = true;
  });
  sim.click(120, "Form1.cmdEXIT");
  sim.click(130, "Form1.cmdING");
  sim.runUntil(1000);  // the Closing thrown inside the action is caught here
  EXPECT_FALSE(afterPump);
  EXPECT_EQ(laterClicks, 0);
  EXPECT_TRUE(sim.closing());
  EXPECT_EQ(sim.exitStatus(), 3);
  EXPECT_THROW(sim.pumpEvents(), platform::Closing);
  EXPECT_THROW(sim.messageBox("x", "", Icon::None), platform::Closing);
  auto dlg = dialog("Form5");
  EXPECT_THROW(dlg->showModal(), platform::Closing);
  EXPECT_TRUE(sim.runScript(5000));
}

// quit inside the dialog's button unwinds the modal loop by exception, so the line after showModal
// never runs.
TEST_F(SimLoopTest, QuitInsideAModalWindowUnwindsItsLoop) {
  auto farewell = dialog("Form5");
  auto& ok = farewell->add(ControlKind::Button, "Command1", {0, 0, 50, 20});
  ok.onClick = [&] { sim.quit(0); };
  bool returned = false;
  sim.at(0, [&] {
    farewell->showModal();
    returned = true;
  });
  sim.click(100, "Form5.Command1");
  sim.runUntil(200);
  EXPECT_FALSE(returned);
  EXPECT_EQ(sim.exitStatus(), 0);
}

// The pump after quit leaves the entry function by Closing, and start does not let that exception
// out to the test, so the status reads 1.
TEST_F(SimLoopTest, TheEntryOfStartMayEndTheProgram) {
  sim.start([&] {
    sim.messageBox("既に起動しています！", "警告！", Icon::Critical);
    sim.quit(1);
    sim.pumpEvents();
    ADD_FAILURE() << "pumping after quit returned";
  });
  EXPECT_EQ(sim.exitStatus(), 1);
}

// Each box lasts 500 in virtual time: the first opens at 1000 and the second at 1500. Timers keep
// ticking meanwhile, nine times from 1100 to 1900. The click at 1200 meets an open box and both
// halves are dropped, while the one at 2000 is counted. An empty title is recorded as the
// application's title.
TEST_F(SimLoopTest, MessageBoxesAreRecordedAndLastTheirDelay) {
  auto t = sim.createTimer("tmr", 100);
  int ticks = 0;
  t->onTick = [&] { ++ticks; };
  int clicks = 0;
  exitButton->onClick = [&] { ++clicks; };
  sim.at(1000, [&] {
    t->start();
    sim.messageBox("ファイル読み込みエラー！", "警告！", Icon::Warning);
    sim.messageBox("No such file or directory", "", Icon::None);
    t->stop();
  });
  sim.click(1200, "Form1.cmdEXIT");  // the box is open: dropped
  sim.click(2000, "Form1.cmdEXIT");  // after both boxes
  sim.runUntil(2000);
  const auto& m = sim.messages();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].text, "ファイル読み込みエラー！");
  EXPECT_EQ(m[0].title, "警告！");
  EXPECT_EQ(m[0].icon, Icon::Warning);
  EXPECT_EQ(m[0].time, 1000);
  EXPECT_EQ(m[1].title, "BASS fishing in 富見湖");
  EXPECT_EQ(m[1].icon, Icon::None);
  EXPECT_EQ(m[1].time, 1500);
  EXPECT_EQ(ticks, 9);  // 1100 … 1900: timers go on while the boxes are open
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(sim.dropped().size(), 2u);
}

// The first run stops at its limit of 1000 with the second click's press and release still queued.
// The second run ends at 5000, when the script runs out, not at its limit of 10000.
TEST_F(SimLoopTest, RunScriptStopsWhenTheScriptIsDoneOrAtTheLimit) {
  int clicks = 0;
  exitButton->onClick = [&] { ++clicks; };
  sim.click(100, "Form1.cmdEXIT");
  sim.click(5000, "Form1.cmdEXIT");
  EXPECT_FALSE(sim.runScript(1000));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(sim.now(), 1000);
  EXPECT_EQ(sim.pendingScript(), 2u);  // both halves of the second click
  EXPECT_TRUE(sim.runScript(10000));
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(sim.now(), 5000);
  EXPECT_EQ(sim.pendingScript(), 0u);
}

// Entering a run loop from inside an action throws logic_error, which comes out of the outer
// runUntil.
TEST_F(SimLoopTest, RunLoopsCannotBeEnteredFromAHandler) {
  sim.at(0, [&] { sim.runUntil(100); });
  EXPECT_THROW(sim.runUntil(10), std::logic_error);
}

// A user close on Form1 goes to its handler, which keeps the window open. The same request on the
// other windows, which have no handler, is ignored because they are not the main window. The
// program's close() instead posts a request that hides a window without a handler at the next
// pump.
TEST_F(SimLoopTest, CloseRequestsGoToTheHandlerElseOnlyTheMainWindowCloses) {
  int requests = 0;
  main->onCloseRequest = [&] { ++requests; };
  auto dlg = dialog("Form4");
  auto splash = sim.createWindow(design("Form7", WindowKind::Splash, {300, 140}), nullptr);
  splash->show();
  dlg->show();
  sim.closeWindow(10, "Form1");
  sim.closeWindow(20, "Form4");
  sim.closeWindow(30, "Form7");
  sim.runUntil(30);
  EXPECT_EQ(requests, 1);
  EXPECT_TRUE(dlg->visible());
  EXPECT_TRUE(splash->visible());
  // close() from the program raises the same request at the next pump;
  // without a handler the window hides.
  main->close();
  splash->close();
  EXPECT_EQ(requests, 1);
  EXPECT_TRUE(splash->visible());
  sim.pumpEvents();
  EXPECT_EQ(requests, 2);
  EXPECT_FALSE(splash->visible());
  EXPECT_FALSE(sim.closing());
  // Gone before the pump: nothing.
  dlg->close();
  // Destroyed before the pump, its posted request is discarded.
  dlg.reset();
  sim.pumpEvents();
  // With no handler left, a user close on the main window ends the program with status 0.
  main->onCloseRequest = nullptr;
  sim.closeWindow(40, "Form1");
  sim.runUntil(40);
  EXPECT_EQ(sim.exitStatus(), 0);
}

// When destroying the main window ends the program, the status set by an earlier quit is kept. A
// separate platform whose main window is destroyed without any quit is closing with status 0.
TEST_F(SimLoopTest, DestroyingTheMainWindowEndsTheProgram) {
  sim.quit(2);  // the first status stands
  main.reset();
  EXPECT_EQ(sim.exitStatus(), 2);
  SimPlatform other{SimPlatform::Options{}};
  auto w = other.createWindow(design("Form1", WindowKind::Main, {800, 600}), nullptr);
  w.reset();
  EXPECT_TRUE(other.closing());
  EXPECT_EQ(other.exitStatus(), 0);
}

TEST_F(SimLoopTest, ControlsAndWindowsKeepTheirProperties) {
  auto dlg = dialog("Form2");
  dlg->setGeometry({0, 0, 322, 184});
  dlg->centerOn(main.get());
  // Centering gives ((1024 - 322) / 2, (768 - 184) / 2) = (351, 292). The main window's geometry
  // reads 1024 by 768 although its design asked for an 800 by 600 client.
  EXPECT_EQ(sim.inspection().geometry(*dlg), (platform::Rect{351, 292, 322, 184}));
  EXPECT_EQ(sim.inspection().geometry(*main), (platform::Rect{0, 0, 1024, 768}));

  platform::ControlStyle style;
  style.background = platform::rgb(255, 0, 0);
  style.foreground = platform::rgb(255, 255, 0);
  style.align = platform::Align::Center;
  style.font = {platform::kFaceProportional, 20, true};
  auto& c = dlg->add(ControlKind::ToggleButton, "chkCOMENT", {300, 190, 297, 33}, style);
  c.setText("新規ゲーム？");
  c.setToolTip("tip");
  // move changes only the position; the size given to add stays.
  c.move(5, 6);
  auto* sc = sim.control("Form2.chkCOMENT");
  ASSERT_EQ(sc, &c);
  EXPECT_EQ(sc->qualifiedName(), "Form2.chkCOMENT");
  EXPECT_EQ(c.geometry(), (platform::Rect{5, 6, 297, 33}));
  EXPECT_EQ(c.text(), "新規ゲーム？");
  EXPECT_EQ(sim.inspection().toolTip(c), "tip");
  EXPECT_EQ(sim.inspection().font(c), (platform::Font{platform::kFaceProportional, 20, true}));
  EXPECT_EQ(sc->foreground(), platform::rgb(255, 255, 0));
  EXPECT_EQ(sc->align(), platform::Align::Center);
  EXPECT_EQ(&sc->window(), dlg.get());

  auto& area = dlg->add(ControlKind::TextArea, "txtHELP", {0, 0, 100, 100});
  area.setText("one\ntwo\nthree");
  // The scroll position counts lines and is clamped to 0..2 for three lines, so 7 reads back as 2
  // and -1 as 0.
  area.setScrollPosition(7);
  EXPECT_EQ(area.scrollPosition(), 2);
  area.setScrollPosition(-1);
  EXPECT_EQ(area.scrollPosition(), 0);
}

// Coordinates are the panel's, the same for every child queried. The result is the topmost visible
// child painting at that point, with later-added children over earlier ones; where no child
// paints, the panel's own background shows.
TEST_F(SimLoopTest, VisiblePixelShowsTheTopmostVisibleChild) {
  platform::ControlStyle panelStyle;
  panelStyle.background = platform::rgb(0, 0, 0);
  auto& panel = main->add(ControlKind::Frame, "picBAR", {0, 500, 800, 86}, panelStyle);
  platform::ControlStyle red;
  red.background = platform::rgb(255, 0, 0);
  auto& a = main->add(ControlKind::Button, "a", {10, 10, 50, 20}, red, &panel);
  platform::ControlStyle blue;
  blue.background = platform::rgb(0, 0, 255);
  auto& b = main->add(ControlKind::Button, "b", {40, 10, 50, 20}, blue, &panel);
  main->add(ControlKind::Label, "clear", {0, 0, 800, 86}, {}, &panel);  // transparent
  auto& line = main->add(ControlKind::Line, "Line1", {}, {}, &panel);
  line.setLine({0, 80}, {100, 80}, platform::rgb(0, 255, 0));

  EXPECT_EQ(panel.visiblePixel(15, 15), platform::rgb(255, 0, 0));
  EXPECT_EQ(panel.visiblePixel(45, 15), platform::rgb(0, 0, 255));  // b lies over a
  EXPECT_EQ(panel.visiblePixel(200, 50), platform::rgb(0, 0, 0));
  EXPECT_EQ(panel.visiblePixel(50, 80), platform::rgb(0, 255, 0));
  // Hiding b uncovers a at the point where they overlap.
  b.setVisible(false);
  EXPECT_EQ(panel.visiblePixel(45, 15), platform::rgb(255, 0, 0));
  // Moved away, a no longer covers (15, 15), so the panel's black shows there.
  a.setGeometry({300, 10, 50, 20});
  EXPECT_EQ(panel.visiblePixel(15, 15), platform::rgb(0, 0, 0));
  // A transparent label shows what lies behind it.
  EXPECT_EQ(sim.control("Form1.clear")->visiblePixel(310, 15), platform::rgb(255, 0, 0));
  EXPECT_EQ(sim.control("Form1.clear")->visiblePixel(500, 15), platform::rgb(0, 0, 0));
}

// A surface view's surface takes the view's size. Drawing reaches the screen only after a pump
// presents it, and a child control paints over the surface.
TEST_F(SimLoopTest, ASurfaceViewShowsItsSurfaceUnderItsChildren) {
  auto& view = main->add(ControlKind::SurfaceView, "picP", {0, 0, 800, 600});
  ASSERT_NE(view.surface(), nullptr);
  EXPECT_EQ(view.surface()->size(), (platform::Size{800, 600}));
  view.surface()->fillRect(0, 0, 800, 600, platform::rgb(192, 192, 255));
  // Drawn, but on screen only once the platform presents it.
  EXPECT_EQ(view.visiblePixel(10, 10), platform::rgb(0, 0, 0));
  // This pump presents the fill. The checks after the child is added show the child covers only
  // its own rectangle.
  sim.pumpEvents();
  platform::ControlStyle red;
  red.background = platform::rgb(255, 0, 0);
  main->add(ControlKind::ToggleButton, "chkCOMENT", {300, 190, 297, 33}, red, &view);
  EXPECT_EQ(view.visiblePixel(10, 10), platform::rgb(192, 192, 255));
  EXPECT_EQ(view.visiblePixel(310, 200), platform::rgb(255, 0, 0));
  // A resize keeps the surface object and its picture.
  platform::Surface* before = view.surface();
  view.setGeometry({0, 0, 400, 300});
  EXPECT_EQ(view.surface(), before);
  EXPECT_EQ(view.surface()->size(), (platform::Size{400, 300}));
  EXPECT_EQ(view.surface()->pixel(10, 10), platform::rgb(192, 192, 255));
}

class SimAudioTest : public ::testing::Test {
 protected:
  // A RIFF WAVE image: 8-bit mono PCM at 11025 Hz, `samples` long.
  static platform::Bytes wave(std::uint32_t samples) {
    // Builds the 44-byte little-endian header, then the given number of sample bytes, all 128,
    // which is silence in 8-bit PCM.
    platform::Bytes b;
    auto put = [&b](const char* s) { b.insert(b.end(), s, s + 4); };
    auto u32 = [&b](std::uint32_t v) {
      for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&b](std::uint16_t v) {
      b.push_back(static_cast<std::uint8_t>(v));
      b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    put("RIFF");
    // The RIFF size counts everything after its own eight bytes: "WAVE" (4), the fmt chunk (24)
    // and the data header (8), which is 36, plus the samples.
    u32(36 + samples);
    put("WAVE");
    put("fmt ");
    u32(16);
    // Format tag 1 (PCM) and one channel. The byte rate equals the sample rate because each frame
    // is one byte, so the block align is 1 at 8 bits.
    u16(1);
    u16(1);
    u32(11025);
    u32(11025);
    u16(1);
    u16(8);
    put("data");
    u32(samples);
    b.insert(b.end(), samples, 128);
    return b;
  }
  SimPlatform sim{SimPlatform::Options{}};
};

// Only a whole wave image is accepted: a bare "RIFF" tag and empty bytes fail. A slot marked by
// failSoundSlot fails even with a good image, and only successful slots are listed.
TEST_F(SimAudioTest, PrepareAcceptsOnlyWaveImagesAndFailsMarkedSlots) {
  auto& a = sim.audio();
  EXPECT_TRUE(a.prepare(101, wave(11025)));
  EXPECT_FALSE(a.prepare(102, platform::Bytes{'R', 'I', 'F', 'F'}));
  EXPECT_FALSE(a.prepare(103, {}));
  sim.failSoundSlot(104);
  EXPECT_FALSE(a.prepare(104, wave(100)));
  EXPECT_EQ(sim.preparedSounds(), (std::vector<int>{101}));
}

// 11025 samples at 11025 Hz last one second. Playing 105 at 500 replaces 101, and the loop still
// plays at 5500 though its 1000 samples last under 0.1 s. Plays of an unprepared slot or after
// release are not recorded, which leaves four operations. release empties the prepared list.
TEST_F(SimAudioTest, PlayingIsRecordedAndOneSoundReplacesAnother) {
  auto& a = sim.audio();
  ASSERT_TRUE(a.prepare(101, wave(11025)));  // one second
  ASSERT_TRUE(a.prepare(105, wave(1000)));
  a.play(101, false);
  EXPECT_EQ(sim.playingSound(), 101);
  sim.sleep(500);
  a.play(105, true);
  EXPECT_EQ(sim.playingSound(), 105);
  sim.sleep(5000);
  EXPECT_EQ(sim.playingSound(), 105);  // a loop goes on
  a.stop();
  EXPECT_EQ(sim.playingSound(), std::nullopt);
  a.play(101, false);
  sim.sleep(1000);
  EXPECT_EQ(sim.playingSound(), std::nullopt);  // played to its end
  a.play(106, false);                          // never prepared: silent
  a.release();
  a.play(101, false);  // released: silent
  using Op = SimPlatform::SoundOp;
  const auto& s = sim.sounds();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].op, Op::Play);
  EXPECT_EQ(s[0].slot, 101);
  EXPECT_EQ(s[1].op, Op::Loop);
  EXPECT_EQ(s[1].slot, 105);
  EXPECT_EQ(s[1].time, 500);
  EXPECT_EQ(s[2].op, Op::Stop);
  EXPECT_EQ(s[3].op, Op::Play);
  EXPECT_EQ(sim.soundReleases(), 1);
  EXPECT_TRUE(sim.preparedSounds().empty());
}

// Queued values come first, in order. After them, a draws what b draws from its first value on, so
// taking queued values does not advance the generator.
TEST(SimRandomTest, QueuedValuesComeFirstThenTheSeededGenerator) {
  SimPlatform a{SimPlatform::Options{}};
  SimPlatform b{SimPlatform::Options{}};
  a.queueRandom({0.25, 0.75});
  EXPECT_EQ(a.random(), 0.25);
  EXPECT_EQ(a.random(), 0.75);
  for (int i = 0; i < 100; ++i) {
    const double v = a.random();
    EXPECT_EQ(v, b.random());
    EXPECT_GE(v, 0.0);
    EXPECT_LT(v, 1.0);
  }
}

// reseedFromClock depends on both the seed and virtual time: equal inputs repeat, while one
// millisecond or one seed apart gives a different first value.
TEST(SimRandomTest, ReseedingFromTheClockDependsOnSeedAndVirtualTime) {
  auto firstAfterReseed = [](std::uint64_t seed, int at) {
    SimPlatform::Options o;
    o.seed = seed;
    SimPlatform s{o};
    s.sleep(at);
    s.reseedFromClock();
    return s.random();
  };
  EXPECT_EQ(firstAfterReseed(1, 1000), firstAfterReseed(1, 1000));
  EXPECT_NE(firstAfterReseed(1, 1000), firstAfterReseed(1, 1001));
  EXPECT_NE(firstAfterReseed(1, 1000), firstAfterReseed(2, 1000));
}

// Screen size, DPI and depth come straight from the options. With otherCopyRunning set the
// single-instance check fails, and the lock path asked for is recorded. A default platform passes
// the check.
TEST(SimOptionsTest, ScreenMetricsAndSingleInstanceComeFromTheOptions) {
  SimPlatform::Options o;
  o.screen = {800, 600};
  o.dpi = 120;
  o.depth = 8;
  o.otherCopyRunning = true;
  SimPlatform s{o};
  EXPECT_EQ(s.ask(platform::ScreenSize{}), (platform::Size{800, 600}));
  EXPECT_EQ(s.ask(platform::ScreenDpi{}), 120);
  EXPECT_EQ(s.ask(platform::ColorDepth{}), 8);
  EXPECT_FALSE(s.ask(platform::SingleInstance{"/ranking/tomiro.lock"}));
  EXPECT_EQ(s.lockPath(), "/ranking/tomiro.lock");
  EXPECT_TRUE(SimPlatform{SimPlatform::Options{}}.ask(platform::SingleInstance{"/ranking/tomiro.lock"}));
}

// Missing pictures and resources give null and nullopt instead of failing; so does a resource type
// with no mapping.
TEST(SimOptionsTest, MissingPicturesAndResourcesAreNothing) {
  SimPlatform s{SimPlatform::Options{}};
  EXPECT_EQ(s.picture("form1/no_such_picture"), nullptr);
  EXPECT_EQ(s.resource("WAVE", 999), std::nullopt);
  EXPECT_EQ(s.resource("BITMAP", 101), std::nullopt);
}

}  // namespace
}  // namespace tomiro::sim
