// The rules the game relies on from its platform, written once and run on
// both: the simulation that the other tests trust, and the Qt platform that
// players use. A rule that holds on one and not the other is a fault that
// players would see and no simulated test would catch.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <variant>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "contract/driver.h"
#include "platform/door.h"

namespace tomiro::contract {
namespace {

using platform::Closing;
using platform::Control;
using platform::ControlKind;
using platform::MouseButton;
using platform::Rgb;
using platform::rgb;
using platform::Window;
using platform::WindowKind;

constexpr Rgb kRed = rgb(255, 0, 0);
constexpr Rgb kBlue = rgb(0, 0, 255);
constexpr Rgb kGreen = rgb(0, 128, 0);
constexpr Rgb kYellow = rgb(255, 255, 0);

platform::Platform& P() { return driver().platform(); }

class Contract : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    driver().beginTest();
  }
  void TearDown() override {
    timers_.clear();
    windows_.clear();
  }

  Window& window(const std::string& name, WindowKind kind = WindowKind::Dialog,
                 platform::Size size = {200, 150}) {
    platform::WindowDesign design;
    design.name = name;
    design.kind = kind;
    design.title = name;
    design.clientSize = size;
    windows_.push_back(P().createWindow(design, nullptr));
    return *windows_.back();
  }
  platform::Timer& timer(const std::string& name, int interval) {
    timers_.push_back(P().createTimer(name, interval));
    return *timers_.back();
  }
  // A shown window with a 100×100 surface view, given time to reach the screen.
  Control& shownView() {
    Window& w = window("Form3");
    Control& view = w.add(ControlKind::SurfaceView, "picP", {10, 10, 100, 100});
    view.surface()->fillRect(0, 0, 100, 100, kGreen);
    w.show();
    driver().runFor(300);
    return view;
  }

  std::vector<std::unique_ptr<Window>> windows_;
  std::vector<std::unique_ptr<platform::Timer>> timers_;
};

// ------------------------------------------------------------------ timers
// Periods are long and the checks are ordered by sleeps, so that a busy
// machine cannot turn one rule into another.

TEST_F(Contract, SetIntervalOnARunningTimerRestartsItsPeriod) {
  auto& t = timer("tmrDOWN", 200);
  int ticks = 0;
  t.onTick = [&] { ++ticks; };
  driver().handle([&] {
    t.start();
    P().sleep(150);
    t.setInterval(200);  // due again 200 ms from here, not 50
    P().sleep(100);
    P().pumpEvents();
    EXPECT_EQ(ticks, 0) << "the old period went on";
    P().sleep(150);
    P().pumpEvents();
    EXPECT_EQ(ticks, 1);
    t.stop();
  });
}

TEST_F(Contract, StartOnARunningTimerChangesNothing) {
  auto& t = timer("tmrRUAR", 200);
  int ticks = 0;
  t.onTick = [&] { ++ticks; };
  driver().handle([&] {
    t.start();
    P().sleep(150);
    t.start();  // no restart: still due 50 ms from here
    EXPECT_TRUE(t.running());
    P().sleep(100);
    P().pumpEvents();
    EXPECT_EQ(ticks, 1) << "start() restarted the period";
    t.stop();
  });
}

TEST_F(Contract, TicksDueDuringASleepAreServedOnceAtTheNextPump) {
  auto& t = timer("tmrBASS", 10);
  int ticks = 0;
  t.onTick = [&] { ++ticks; };
  driver().handle([&] {
    t.start();
    P().sleep(95);  // nine periods
    EXPECT_EQ(ticks, 0) << "a sleep served a tick";
    P().pumpEvents();
    EXPECT_EQ(ticks, 1) << "missed ticks were caught up";
    t.stop();
  });
}

// The pause of a cast: every timer stands still with the time it had left,
// and goes on from there in the order its ticks were due.
TEST_F(Contract, HeldTimersTickNothingAndGoOnWithTheTimeTheyHadLeft) {
  auto& slow = timer("tmrDOWN", 900);
  auto& fast = timer("tmrRUAR", 300);
  std::vector<std::string> ticks;
  slow.onTick = [&] { ticks.push_back("slow"); };
  fast.onTick = [&] { ticks.push_back("fast"); };
  driver().handle([&] {
    slow.start();
    P().sleep(200);
    fast.start();
    P().sleep(100);  // slow has 600 ms left, fast 200
    P().holdTimers(true);
    EXPECT_TRUE(slow.running() && fast.running()) << "a held timer is still on";
    P().sleep(800);
    P().pumpEvents();
    EXPECT_TRUE(ticks.empty()) << "a held timer ticked";
    P().holdTimers(false);
    P().sleep(100);
    P().pumpEvents();
    EXPECT_TRUE(ticks.empty()) << "a timer let go did not wait for its time left";
    P().sleep(200);
    P().pumpEvents();
    EXPECT_EQ(ticks, (std::vector<std::string>{"fast"}));
    // fast then at its interval (due at +500), slow at its time left (+600).
    P().sleep(400);
    P().pumpEvents();
    EXPECT_EQ(ticks, (std::vector<std::string>{"fast", "fast", "slow"}));
    slow.stop();
    fast.stop();
  });
}

TEST_F(Contract, ATimerStartedWhileHeldWaitsItsWholeIntervalAfter) {
  auto& t = timer("tmrBASS", 300);
  int ticks = 0;
  t.onTick = [&] { ++ticks; };
  driver().handle([&] {
    P().holdTimers(true);
    t.start();
    P().sleep(500);
    P().pumpEvents();
    EXPECT_EQ(ticks, 0) << "it ticked while held";
    P().holdTimers(false);
    P().sleep(150);
    P().pumpEvents();
    EXPECT_EQ(ticks, 0) << "it did not wait its interval";
    P().sleep(250);
    P().pumpEvents();
    EXPECT_EQ(ticks, 1);
    t.stop();
  });
}

TEST_F(Contract, ATimerNeverFiresInsideItsOwnHandler) {
  auto& t = timer("tmrRIZE", 5);
  int ticks = 0, depth = 0, deepest = 0;
  t.onTick = [&] {
    ++ticks;
    deepest = std::max(deepest, ++depth);
    for (int i = 0; i < 3; ++i) {  // long work that pumps, as the game's handlers do
      P().sleep(10);
      P().pumpEvents();
    }
    --depth;
  };
  t.start();
  driver().runFor(400);
  t.stop();
  EXPECT_GE(ticks, 3);
  EXPECT_EQ(deepest, 1);
}

TEST_F(Contract, ATimerWithoutAnIntervalIsOnButNeverTicks) {
  auto& t = timer("tmrGET", 0);
  int ticks = 0;
  t.onTick = [&] { ++ticks; };
  t.start();
  EXPECT_TRUE(t.running());
  driver().runFor(100);
  EXPECT_EQ(ticks, 0);
  t.setInterval(20);
  driver().runFor(300);
  EXPECT_GT(ticks, 0);
  t.stop();
  EXPECT_FALSE(t.running());
}

// ------------------------------------------------------------------ sleep and pump

TEST_F(Contract, ASleepServesNeitherInputNorTicks) {
  Window& w = window("Form2");
  Control& button = w.add(ControlKind::Button, "cmdOK", {10, 10, 80, 30});
  w.show();
  driver().runFor(200);
  int presses = 0, ticks = 0;
  button.onMouseDown = [&](MouseButton) { ++presses; };
  auto& t = timer("tmrRETURN", 5);
  t.onTick = [&] { ++ticks; };
  driver().handle([&] {
    t.start();
    driver().press(button, MouseButton::Left);
    P().sleep(60);
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(ticks, 0);
    P().pumpEvents();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(ticks, 1);
    t.stop();
  });
  driver().release(button, MouseButton::Left, false);
  driver().runFor(50);
}

// ------------------------------------------------------------------ the screen

// The player times the swing by the frame on screen: what the game has drawn
// must be there while it waits, and after every pump.
TEST_F(Contract, WhatIsDrawnIsOnScreenBeforeEveryWaitAndAfterEveryPump) {
  Control& view = shownView();
  platform::Surface& s = *view.surface();
  ASSERT_EQ(driver().onScreen(view, 50, 50), kGreen);
  driver().handle([&] {
    s.fillRect(0, 0, 100, 100, kRed);
    // Not presented yet: the screen is no live view of the surface.
    EXPECT_EQ(driver().onScreen(view, 50, 50), kGreen);
    P().sleep(30);
    EXPECT_EQ(driver().onScreen(view, 50, 50), kRed) << "drawn before a sleep, not seen during it";

    s.fillRect(40, 40, 20, 20, kBlue);
    P().pumpEvents();
    EXPECT_EQ(driver().onScreen(view, 50, 50), kBlue) << "drawn before a pump, not seen after it";
    EXPECT_EQ(driver().onScreen(view, 5, 5), kRed);

    // A drawing overwritten before any wait never reaches the screen.
    s.fillRect(0, 0, 100, 100, kYellow);
    s.fillRect(0, 0, 100, 100, kGreen);
    P().sleep(30);
    EXPECT_EQ(driver().onScreen(view, 50, 50), kGreen);
  });
}

TEST_F(Contract, DrawingsOfATimerTickReachTheScreenInTheMainLoop) {
  Control& view = shownView();
  auto& t = timer("tmrDOWN", 20);
  t.onTick = [&] {
    view.surface()->fillRect(0, 0, 100, 100, kBlue);
    t.stop();
  };
  t.start();
  driver().runFor(200);
  EXPECT_EQ(driver().onScreen(view, 20, 80), kBlue);
}

// ------------------------------------------------------------------ read back
// What the game sets and never reads: the tests read it through the
// inspection, alike on both platforms.

TEST_F(Contract, AControlGivesBackTheToolTipFontAndFaceItWasGiven) {
  Window& w = window("Form4");
  platform::ControlStyle style;
  style.background = kRed;
  style.font = {platform::kFaceProportional, 14, true};
  Control& button = w.add(ControlKind::Button, "cmdCLOSE", {10, 10, 80, 30}, style);
  Control& label = w.add(ControlKind::Label, "lblGET", {10, 50, 80, 20});
  const platform::Inspection& inspect = driver().inspection();
  EXPECT_EQ(inspect.background(button), kRed);
  EXPECT_EQ(inspect.font(button), style.font);
  EXPECT_EQ(inspect.background(label), std::nullopt) << "a label given no face is transparent";
  EXPECT_EQ(inspect.toolTip(label), "");

  label.setToolTip("最大サイズ：  43 ㎝！");
  label.setBackground(kBlue);
  button.setFont({"", 9, false});
  EXPECT_EQ(inspect.toolTip(label), "最大サイズ：  43 ㎝！");
  EXPECT_EQ(inspect.background(label), kBlue);
  EXPECT_EQ(inspect.font(button), (platform::Font{"", 9, false}));
}

TEST_F(Contract, AWindowGivesBackItsPlaceOnTheScreen) {
  Window& w = window("Form2");
  w.setGeometry({30, 40, 200, 150});
  w.show();
  driver().runFor(100);
  EXPECT_EQ(driver().inspection().geometry(w), (platform::Rect{30, 40, 200, 150}));
}

TEST_F(Contract, ASurfaceGivesBackItsPenAndImagesThatLaterDrawingLeavesAlone) {
  const platform::Inspection& inspect = driver().inspection();
  auto s = P().createSurface({40, 30});
  s->setPen(3, kBlue);
  EXPECT_EQ(inspect.penWidth(*s), 3);
  EXPECT_EQ(inspect.penColor(*s), kBlue);

  s->fillRect(0, 0, 40, 30, kGreen);
  const platform::PictureRef green = inspect.snapshot(*s);
  s->fillRect(0, 0, 40, 30, kRed);
  EXPECT_EQ(green->size(), (platform::Size{40, 30}));
  EXPECT_EQ(green->pixel(39, 29), kGreen);
  EXPECT_EQ(inspect.snapshot(*s)->pixel(39, 29), kRed);
}

TEST_F(Contract, ASurfaceSavedAsPngHoldsItsSizeAndNothingIsSavedWhereNoFolderIs) {
  std::string dir = (std::filesystem::temp_directory_path() / "tomiro-contract-XXXXXX").string();
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  auto s = P().createSurface({300, 2});
  s->fillRect(0, 0, 300, 2, kYellow);
  const platform::Inspection& inspect = driver().inspection();
  EXPECT_TRUE(inspect.savePng(*s, dir + "/frame.png"));
  EXPECT_FALSE(inspect.savePng(*s, dir + "/none/frame.png"));

  const auto loaded = P().files().load(dir + "/frame.png", 1 << 20);
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(loaded) << loaded.error();
  ASSERT_TRUE(loaded.value().has_value());
  const platform::Bytes& png = loaded.value()->bytes;
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(std::string(png.begin(), png.begin() + 8), "\x89PNG\r\n\x1a\n");
  // The header's width and height, four bytes each, high byte first.
  EXPECT_EQ(platform::Bytes(png.begin() + 16, png.begin() + 24),
            (platform::Bytes{0, 0, 1, 44, 0, 0, 0, 2}));
}

// ------------------------------------------------------------------ modal loops

TEST_F(Contract, ModalLoopsNestAndEachReturnsWhenItsWindowIsHidden) {
  Window& outer = window("Form4");
  Window& inner = window("Form2");
  std::vector<std::string> events;
  auto& opener = timer("tmrRIZE", 30);
  opener.onTick = [&] {
    opener.stop();
    events.push_back("inner opens");
    inner.showModal();
    events.push_back("inner returned");
  };
  auto& closer = timer("tmrGET", 120);
  closer.onTick = [&] {
    if (inner.visible()) {
      events.push_back("inner hidden");
      inner.hide();
    } else if (outer.visible()) {
      events.push_back("outer hidden");
      outer.hide();
      closer.stop();
    }
  };
  driver().handle([&] {
    opener.start();
    closer.start();
    outer.showModal();
    events.push_back("outer returned");
  });
  EXPECT_EQ(events, (std::vector<std::string>{"inner opens", "inner hidden", "inner returned",
                                              "outer hidden", "outer returned"}));
}

TEST_F(Contract, AWindowDestroyedInsideItsOwnModalLoopEndsTheLoop) {
  windows_.push_back(nullptr);
  std::unique_ptr<Window>& dialog = windows_.back();
  platform::WindowDesign design;
  design.name = "Form2";
  design.clientSize = {100, 60};
  dialog = P().createWindow(design, nullptr);
  auto& t = timer("tmrBASS", 30);
  t.onTick = [&] {
    t.stop();
    dialog.reset();
  };
  bool returned = false;
  driver().handle([&] {
    t.start();
    dialog->showModal();
    returned = true;
  });
  EXPECT_TRUE(returned);
  EXPECT_EQ(dialog, nullptr);
}

// ------------------------------------------------------------------ the game's own changes
// Nothing the game sets calls back into it inside the call: what a change
// raises (a text box's change, a close request, an activation) comes at the
// next pump, as input does, so that every handler runs inside a wait.

TEST_F(Contract, WhatTheGamesOwnCallsRaiseReachesItAtTheNextPump) {
  Window& w = window("Form4");
  Control& box = w.add(ControlKind::TextBox, "txtNAME", {10, 10, 120, 26});
  std::vector<std::string> events;
  box.setInputFilter([&](const std::string& text, int&) {
    events.push_back("filter " + text);
    return text;
  });
  box.onTextChanged = [&] { events.push_back("changed " + box.text()); };
  w.onCloseRequest = [&] { events.push_back("close"); };
  w.onActivate = [&] { events.push_back("activate"); };
  bool inside = false;
  driver().handle([&] {
    w.show();
    box.setText("tomiro");
    box.setMaxLength(4);
    box.setText("tomi");  // already so: no change
    w.close();
    inside = events.empty();
    EXPECT_EQ(box.text(), "tomi") << "the program's text is set at once, unfiltered";
  });
  EXPECT_TRUE(inside) << "called back inside a call of the game's";
  driver().runFor(300);
  std::sort(events.begin(), events.end());
  EXPECT_EQ(events,
            (std::vector<std::string>{"activate", "changed tomi", "changed tomi", "close"}));
  EXPECT_TRUE(w.visible()) << "a handled close request leaves the window to the game";
  // The box, focused on activation, loses the focus: no edit of the player's.
  ASSERT_TRUE(box.hasFocus());
  events.clear();
  driver().handle([&] { w.hide(); });
  driver().runFor(100);
  EXPECT_EQ(events, std::vector<std::string>{});
}

// The toolkit's rule, which the keyboard player relies on: a window that
// becomes active with no control focused, once its handler has run, gives
// the focus to the first control that takes it, in the order they were added.
TEST_F(Contract, AWindowActivatedWithoutAFocusGivesItToItsFirstControlThatTakesIt) {
  const struct {
    const char* name;
    bool handlerFocusesLast;
    const char* focused;
  } cases[] = {
      {"Form2", false, "txtNAME"},
      {"Form4", true, "cmdLAST"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Window& w = window(c.name);
    w.add(ControlKind::Label, "lblMSG", {10, 10, 80, 20});
    w.add(ControlKind::Button, "cmdHIDDEN", {10, 40, 80, 20}).setVisible(false);
    w.add(ControlKind::Button, "cmdOFF", {10, 70, 80, 20}).setEnabled(false);
    w.add(ControlKind::TextBox, "txtNAME", {100, 10, 80, 20});
    Control& last = w.add(ControlKind::Button, "cmdLAST", {100, 40, 80, 20});
    if (c.handlerFocusesLast) w.onActivate = [&last] { last.setFocus(); };
    w.show();
    driver().runFor(300);
    EXPECT_TRUE(w.find(c.focused)->hasFocus());
    w.hide();
    driver().runFor(100);
  }
}

// ------------------------------------------------------------------ closing and ending

TEST_F(Contract, TheWindowSystemsCloseRequestGoesToTheWindowsHandler) {
  Window& w = window("Form6");
  int requests = 0;
  w.onCloseRequest = [&] { ++requests; };
  w.show();
  driver().runFor(200);
  driver().requestClose(w);
  driver().runFor(100);
  EXPECT_EQ(requests, 1);
  EXPECT_TRUE(w.visible()) << "only the game hides its windows";
}

// Ends a death test's child at once: the platform lives in a static object,
// and the toolkit must not be torn down by the exit handlers.
[[noreturn]] void leave(int status) {
  std::fflush(nullptr);
  std::_Exit(status);
}

[[noreturn]] void closeTheMainWindowWithoutAHandler() {
  platform::WindowDesign design;
  design.name = "Form1";
  design.kind = WindowKind::Main;
  auto main = P().createWindow(design, nullptr);
  const int status = driver().runProgram([&] {
    main->show();
    P().pumpEvents();
    driver().requestClose(*main);
  });
  main.reset();
  leave(status == 0 ? 40 : 41);
}

TEST_F(Contract, ClosingTheMainWindowWithoutAHandlerEndsTheProgramWithStatusZero) {
  EXPECT_EXIT(closeTheMainWindowWithoutAHandler(), ::testing::ExitedWithCode(40), "");
}

// quit() from a tick inside a modal window: the modal loop, every later pump
// and message box throw Closing, and the program ends with quit's status.
[[noreturn]] void quitInsideAModalWindow() {
  platform::WindowDesign design;
  design.name = "Form4";
  design.clientSize = {100, 50};
  auto dialog = P().createWindow(design, nullptr);
  auto t = P().createTimer("tmrRIZE", 20);
  t->onTick = [] { P().quit(7); };
  const int status = driver().runProgram([&] {
    t->start();
    try {
      dialog->showModal();
      std::_Exit(90);
    } catch (const Closing&) {
    }
    try {
      P().pumpEvents();
      std::_Exit(91);
    } catch (const Closing&) {
    }
    try {
      P().messageBox("x", "", platform::Icon::None);
      std::_Exit(92);
    } catch (const Closing&) {
    }
    if (!P().closing()) std::_Exit(93);
    throw Closing{};
  });
  t.reset();
  dialog.reset();
  leave(status);
}

TEST_F(Contract, QuitInsideAHandlerUnwindsEveryWaitAndEndsWithItsStatus) {
  EXPECT_EXIT(quitInsideAModalWindow(), ::testing::ExitedWithCode(7), "");
}

// The system asks the program to end (kill, Ctrl+C, a closed terminal): the
// request is served where the game next pumps or waits in an event loop,
// never inside a sleep, and ends the program as quit(128 + signal) does.
enum class Asked { InAPump, InASleep, InAModalWindow, InAMessageBox };

[[noreturn]] void askedToEnd(int signal, Asked where) {
  platform::WindowDesign design;
  design.name = "Form2";
  design.clientSize = {100, 50};
  auto dialog = P().createWindow(design, nullptr);
  auto t = P().createTimer("tmrRUAR", 20);
  t->onTick = [&] {
    t->stop();
    driver().terminate(signal);
  };
  const int status = driver().runProgram([&] {
    if (where == Asked::InAModalWindow || where == Asked::InAMessageBox) t->start();
    if (where == Asked::InAPump || where == Asked::InASleep) driver().terminate(signal);
    if (where == Asked::InASleep) P().sleep(100);
    if (P().closing()) std::_Exit(90);
    try {
      if (where == Asked::InAModalWindow) dialog->showModal();
      if (where == Asked::InAMessageBox) {
        // Open long enough on the simulation for the tick to come first.
        P().messageBox("x", "", platform::Icon::None);
        P().messageBox("y", "", platform::Icon::None);
      }
      for (int i = 0; i < 100; ++i) {
        P().pumpEvents();
        P().sleep(10);
      }
      std::_Exit(91);
    } catch (const Closing&) {
    }
    if (!P().closing()) std::_Exit(92);
    throw Closing{};
  });
  t.reset();
  dialog.reset();
  leave(status);
}

TEST_F(Contract, ARequestToEndIsServedAtTheNextWaitAndEndsWith128PlusItsSignal) {
  const struct {
    int signal;
    Asked where;
  } cases[] = {
      {SIGTERM, Asked::InAPump},        {SIGINT, Asked::InAPump},
      {SIGHUP, Asked::InAPump},         {SIGTERM, Asked::InASleep},
      {SIGTERM, Asked::InAModalWindow}, {SIGHUP, Asked::InAMessageBox},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("signal " + std::to_string(c.signal) + ", case " +
                 std::to_string(static_cast<int>(c.where)));
    EXPECT_EXIT(askedToEnd(c.signal, c.where), ::testing::ExitedWithCode(128 + c.signal), "");
  }
}

// ------------------------------------------------------------------ the mouse grab

TEST_F(Contract, AReleaseOffTheWindowGoesToThePressedControlWithoutAClick) {
  Window& w = window("Form2");
  Control& button = w.add(ControlKind::Button, "cmdOK", {10, 10, 80, 30});
  w.show();
  driver().runFor(200);
  std::vector<std::string> events;
  button.onMouseDown = [&](MouseButton b) { events.push_back(b == MouseButton::Left ? "L down" : "R down"); };
  button.onMouseUp = [&](MouseButton b) { events.push_back(b == MouseButton::Left ? "L up" : "R up"); };
  button.onClick = [&] { events.push_back("click"); };

  driver().press(button, MouseButton::Left);
  driver().runFor(50);
  driver().release(button, MouseButton::Left, true);
  driver().runFor(50);
  EXPECT_EQ(events, (std::vector<std::string>{"L down", "L up"}));

  events.clear();
  driver().press(button, MouseButton::Right);
  driver().runFor(50);
  driver().release(button, MouseButton::Right, false);
  driver().runFor(50);
  driver().press(button, MouseButton::Left);
  driver().runFor(50);
  driver().release(button, MouseButton::Left, false);
  driver().runFor(50);
  EXPECT_EQ(events, (std::vector<std::string>{"R down", "R up", "L down", "L up", "click"}));
}

// ------------------------------------------------------------------ the keyboard
// The game reads the keyboard as the mouse: a press, a release, at the
// moments they happen, and nothing done on its behalf.

using Key = Driver::KeyAction;

class Keyboard : public Contract {
 protected:
  // A dialog with two buttons without captions, shown, the first with the
  // focus; every key and click heard goes into `heard`.
  Window& dialog(const std::string& name) {
    Window& w = window(name);
    Control& a = w.add(ControlKind::Button, "cmdA", {10, 10, 80, 30});
    Control& b = w.add(ControlKind::Button, "cmdB", {100, 10, 80, 30});
    hear(w, name);
    a.onKeyDown = [this](int k) { heard.push_back("cmdA " + std::to_string(k)); };
    for (Control* c : {&a, &b}) c->onClick = [this, c] { heard.push_back("click " + c->name()); };
    w.show();
    driver().runFor(300);
    a.setFocus();
    driver().runFor(50);
    return w;
  }
  void hear(Window& w, const std::string& name) {
    w.onKeyDown = [this, name](int k) { heard.push_back(name + " down " + std::to_string(k)); };
    w.onKeyRepeat = [this, name](int k) { heard.push_back(name + " repeat " + std::to_string(k)); };
    w.onKeyUp = [this, name](int k) { heard.push_back(name + " up " + std::to_string(k)); };
  }
  void stroke(int k) {
    driver().key(Key::Press, k);
    driver().runFor(30);
    driver().key(Key::Release, k);
    driver().runFor(30);
  }
  std::vector<std::string> heard;
};

TEST_F(Keyboard, AKeyGoesToTheWindowThenToTheFocusedControlAndDoesNothingElse) {
  Window& w = dialog("Form2");
  const std::vector<int> keys = {platform::kKeySpace, platform::kKeyEnter, platform::kKeyTab,
                                 platform::kKeyEscape, 'Z', '1', platform::kKeyF1,
                                 platform::kKeyDown};
  std::vector<std::string> expected;
  for (int k : keys) {
    stroke(k);
    const std::string n = std::to_string(k);
    expected.insert(expected.end(), {"Form2 down " + n, "cmdA " + n, "Form2 up " + n});
  }
  EXPECT_EQ(heard, expected) << "no button pressed, no focus moved, no window closed";
  EXPECT_TRUE(w.find("cmdA")->hasFocus());
  EXPECT_TRUE(w.visible());
}

TEST_F(Keyboard, AHeldKeyIsOnePressAndOneReleaseWhateverItRepeats) {
  dialog("Form2");
  driver().key(Key::Press, 'X');
  driver().runFor(30);
  for (int i = 0; i < 3; ++i) {
    driver().key(Key::Repeat, 'X');
    driver().runFor(30);
  }
  driver().key(Key::Release, 'X');
  driver().runFor(30);
  EXPECT_EQ(heard, (std::vector<std::string>{"Form2 down 88", "cmdA 88", "Form2 repeat 88",
                                             "Form2 repeat 88", "Form2 repeat 88",
                                             "Form2 up 88"}));
}

// X11's detectable auto-repeat: the held key comes again as a plain press.
TEST_F(Keyboard, APressOfAHeldKeyIsItsRepeat) {
  dialog("Form2");
  for (Key k : {Key::Press, Key::Press, Key::Press, Key::Release}) {
    driver().key(k, 'Z');
    driver().runFor(30);
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"Form2 down 90", "cmdA 90", "Form2 repeat 90",
                                             "Form2 repeat 90", "Form2 up 90"}));
}

// Like the mouse grab: a release belongs to the window that had the press,
// and is lost if a modal window came over it meanwhile.
TEST_F(Keyboard, AReleaseGoesOnlyToTheWindowOfItsPressWhileItStillHearsKeys) {
  Window& main = window("Form1", WindowKind::Main);
  Window& modal = window("Form4");
  hear(main, "Form1");
  hear(modal, "Form4");
  main.show();
  driver().runFor(300);
  driver().key(Key::Press, 'Z');
  driver().runFor(50);

  auto& steps = timer("tmrGET", 150);
  int step = 0;
  steps.onTick = [&] {
    if (++step == 1) {
      driver().key(Key::Release, 'Z');  // pressed in Form1, let go over Form4
      driver().key(Key::Press, 'X');
      driver().key(Key::Release, 'X');
    } else {
      steps.stop();
      modal.hide();
    }
  };
  driver().handle([&] {
    steps.start();
    modal.showModal();
  });
  driver().runFor(300);
  stroke('Z');
  EXPECT_EQ(heard, (std::vector<std::string>{"Form1 down 90", "Form4 down 88", "Form4 up 88",
                                             "Form1 down 90", "Form1 up 90"}));
}

TEST_F(Keyboard, ATextBoxWithTheFocusEditsWhileItsWindowHearsEveryKey) {
  Window& w = window("Form4");
  Control& box = w.add(ControlKind::TextBox, "txtNAME", {10, 10, 120, 26});
  // The player's edits go through the game's filter.
  box.setInputFilter([](const std::string& text, int&) {
    std::string upper = text;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return upper;
  });
  hear(w, "Form4");
  w.show();
  driver().runFor(300);
  box.setFocus();
  driver().runFor(50);
  for (int k : std::vector<int>{'A', 'B', platform::kKeyLeft, 'C', platform::kKeyEnter, platform::kKeyTab})
    stroke(k);
  EXPECT_EQ(box.text(), "ACB");
  EXPECT_EQ(box.cursorPosition(), 2);
  EXPECT_TRUE(box.hasFocus());
  std::vector<std::string> expected;
  for (int k : {65, 66, 37, 67, 13, 9})
    expected.insert(expected.end(), {"Form4 down " + std::to_string(k), "Form4 up " + std::to_string(k)});
  EXPECT_EQ(heard, expected);
}

TEST_F(Keyboard, TheFocusMarkShowsFromAKeyPressUntilAMousePress) {
  Window& w = dialog("Form2");
  Control& label = w.add(ControlKind::Label, "lblMSG", {10, 60, 80, 30});
  Control& a = *w.find("cmdA");
  auto click = [&] {
    driver().press(label, MouseButton::Left);
    driver().release(label, MouseButton::Left, false);
    driver().runFor(100);
  };
  click();
  EXPECT_FALSE(driver().focusMarked(a));
  stroke('Q');
  driver().runFor(100);
  EXPECT_TRUE(driver().focusMarked(a));
  EXPECT_FALSE(driver().focusMarked(*w.find("cmdB")));
  click();
  EXPECT_TRUE(a.hasFocus());
  EXPECT_FALSE(driver().focusMarked(a));
}

// ------------------------------------------------------------------ files
// The ranking is loaded and saved as whole files: what it needs of a load
// and of a save.

class Files : public Contract {
 protected:
  Files() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tomiro-contract-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    dir_ = pattern;
  }
  ~Files() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      out.push_back(entry.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  // The file's whole state as the platform loads it, or why not.
  std::string loaded(const std::string& name) {
    const auto got = P().files().load(path(name), 1000);
    if (!got) return "(" + got.error() + ")";
    if (!got.value()) return "(absent)";
    const platform::FileImage& f = *got.value();
    return std::string(f.bytes.begin(), f.bytes.end()) + " at " + std::to_string(f.stamp) +
           (f.marks.readOnly ? " read-only" : " writable") + (f.marks.other ? " other" : "");
  }
  static platform::FileImage image(const std::string& s, std::int64_t stamp) {
    return {platform::Bytes(s.begin(), s.end()), stamp, {true, false}};
  }

 private:
  std::string dir_;
};

TEST_F(Files, ASaveReplacesTheReadOnlyFileWholeStampedAndMarkedInOneStep) {
  EXPECT_EQ(loaded("tomiro.dat"), "(absent)");
  ASSERT_EQ(P().files().save(path("tomiro.dat"), image("old", 1600000000)).error(), "");
  EXPECT_EQ(loaded("tomiro.dat"), "old at 1600000000 read-only");
  ASSERT_EQ(P().files().save(path("tomiro.dat"), image("rows\r\n\"stamp\"\r\n", 1700000000)).error(), "");
  EXPECT_EQ(loaded("tomiro.dat"), "rows\r\n\"stamp\"\r\n at 1700000000 read-only");
  EXPECT_EQ(names(), std::vector<std::string>{"tomiro.dat"});
}

TEST_F(Files, AFileKeptAsideTakesTheFirstFreeName) {
  ASSERT_EQ(P().files().save(path("a"), image("first", 1)).error(), "");
  ASSERT_EQ(P().files().save(path("tomiro.dat"), image("second", 2)).error(), "");
  ASSERT_EQ(P().files().keepAside(path("tomiro.dat"), path("a")).error(), "");
  EXPECT_EQ(loaded("a"), "first at 1 read-only");
  EXPECT_EQ(loaded("a-2"), "second at 2 read-only");
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "a-2"}));
}

// A request to end that comes just before a save does not cut it: the save
// completes, and the first wait after it ends the program.
[[noreturn]] void askedToEndBeforeASave(const std::string& dir) {
  const std::string path = dir + "/tomiro.dat";
  const int status = driver().runProgram([&] {
    driver().terminate(SIGTERM);
    const std::string rows = "rows\r\n";
    if (!P().files().save(path, {platform::Bytes(rows.begin(), rows.end()), 1700000000, {true, false}}))
      std::_Exit(93);
    try {
      for (int i = 0; i < 100; ++i) {
        P().pumpEvents();
        P().sleep(10);
      }
      std::_Exit(95);
    } catch (const Closing&) {
    }
    throw Closing{};
  });
  const auto kept = P().files().load(path, 100);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  if (!kept || !kept.value() || kept.value()->bytes != platform::Bytes{'r', 'o', 'w', 's', '\r', '\n'})
    leave(96);
  leave(status);
}

TEST_F(Files, ARequestToEndNeverCutsASave) {
  EXPECT_EXIT(askedToEndBeforeASave(path("")), ::testing::ExitedWithCode(128 + SIGTERM), "");
}

// ------------------------------------------------------------------ the journal's door
// A journal records and replays at the platform's one delivery path and at
// the game's modal waits; both platforms must offer the same door.

const char* eventName(platform::Event::Kind kind) {
  using K = platform::Event::Kind;
  switch (kind) {
    case K::MouseDown: return "MouseDown";
    case K::MouseUp: return "MouseUp";
    case K::Click: return "Click";
    case K::KeyDown: return "KeyDown";
    case K::KeyRepeat: return "KeyRepeat";
    case K::KeyUp: return "KeyUp";
    case K::TextChanged: return "TextChanged";
    case K::CloseRequest: return "CloseRequest";
    case K::Activate: return "Activate";
    case K::Deactivate: return "Deactivate";
    case K::Tick: return "Tick";
    case K::Filter: return "Filter";
  }
  return "?";
}

class TraceTap final : public platform::Tap {
 public:
  bool keep = false;     // keeps every event from the game
  bool standIn = false;  // stands in for a modal wait: hides the window at once
  std::vector<std::string> seen, raisedFor;

  bool deliver(const std::string& name, const platform::Event& event, Control* control,
               const std::function<void()>& handler) override {
    seen.push_back(name + " " + eventName(event.kind) + (control ? " (control)" : ""));
    if (keep) return false;
    if (handler) handler();
    return true;
  }
  void raised(const std::string& name, const platform::Event& event) override {
    raisedFor.push_back(name + " " + eventName(event.kind));
  }
  void modal(Window& window, const std::function<void()>& wait) override {
    seen.push_back(window.name() + " modal");
    if (standIn) return window.hide();
    wait();
  }
  bool saw(const std::string& what) const { return std::find(seen.begin(), seen.end(), what) != seen.end(); }
};

// Taps the platform for one test.
class Tapped {
 public:
  explicit Tapped(platform::Tap& tap) : door_(*P().door()) { door_.setTap(&tap); }
  ~Tapped() {
    door_.setTap(nullptr);
    door_.shutInput(false);
  }
  Tapped(const Tapped&) = delete;
  Tapped& operator=(const Tapped&) = delete;

 private:
  platform::Door& door_;
};

TEST_F(Contract, ATapSeesEveryEventOnItsWayNamedAsAJournalNamesItAndMayKeepIt) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept from the game" : "passed on");
    TraceTap tap;
    tap.keep = keep;
    const Tapped tapped(tap);
    Window& w = window(keep ? "Form5" : "Form4");
    const std::string n = w.name();
    Control& ok = w.add(ControlKind::Button, "cmdOK", {10, 10, 80, 24});
    Control& box = w.add(ControlKind::TextBox, "txtNAME", {10, 50, 120, 26});
    auto& t = timer(keep ? "tmrKEPT" : "tmrPASSED", 50);
    int heard = 0;
    ok.onClick = [&] { ++heard; };
    box.setInputFilter([&](const std::string& text, int&) {
      ++heard;
      return text;
    });
    t.onTick = [&] {
      ++heard;
      t.stop();
    };
    w.show();
    driver().runFor(300);
    driver().press(ok, MouseButton::Left);
    driver().release(ok, MouseButton::Left, false);
    driver().runFor(200);
    driver().press(box, MouseButton::Left);
    driver().release(box, MouseButton::Left, false);
    driver().runFor(200);
    driver().key(Key::Press, 'A');
    driver().key(Key::Release, 'A');
    driver().runFor(200);
    driver().handle([&] {
      t.start();
      box.setText("tomiro");
      w.close();  // no handler: the platform's own answer hides the window
    });
    driver().runFor(300);

    for (const std::string& event :
         {n + " Activate", n + ".cmdOK MouseDown (control)", n + ".cmdOK MouseUp (control)",
          n + ".cmdOK Click (control)", n + " KeyDown", n + ".txtNAME KeyDown (control)",
          n + ".txtNAME Filter (control)", n + ".txtNAME TextChanged (control)", n + " CloseRequest",
          std::string(keep ? "tmrKEPT" : "tmrPASSED") + " Tick"})
      EXPECT_TRUE(tap.saw(event)) << event;
    EXPECT_EQ(tap.raisedFor, (std::vector<std::string>{n + ".txtNAME TextChanged", n + " CloseRequest"}));
    if (keep) {
      EXPECT_EQ(heard, 0) << "a kept event reached the game";
      EXPECT_TRUE(w.visible()) << "the platform answered a kept close request itself";
    } else {
      EXPECT_EQ(heard, 3) << "the click, the filter and the tick";
      EXPECT_FALSE(w.visible());
    }
  }
}

TEST_F(Contract, AModalWaitGoesThroughTheTapWhichMayStandInForIt) {
  for (const bool standIn : {false, true}) {
    SCOPED_TRACE(standIn ? "stood in for" : "the platform's own loop");
    TraceTap tap;
    tap.standIn = standIn;
    const Tapped tapped(tap);
    Window& w = window(standIn ? "Form7" : "Form6");
    auto& t = timer(standIn ? "tmrSTOOD" : "tmrOWN", 100);
    int ticks = 0;
    t.onTick = [&] {
      ++ticks;
      t.stop();
      w.hide();
    };
    driver().handle([&] {
      t.start();
      w.showModal();
    });
    EXPECT_TRUE(tap.saw(w.name() + " modal"));
    EXPECT_FALSE(w.visible());
    EXPECT_EQ(ticks, standIn ? 0 : 1) << "the platform's loop ran, or did not";
    t.stop();
  }
}

TEST_F(Contract, InputShutOutLetsOnlyEscAndTheCloseRequestThrough) {
  TraceTap tap;
  const Tapped tapped(tap);
  Window& w = window("Form8");
  Control& ok = w.add(ControlKind::Button, "cmdOK", {10, 10, 80, 24});
  w.show();
  driver().runFor(300);
  P().door()->shutInput(true);
  tap.seen.clear();
  driver().press(ok, MouseButton::Left);
  driver().release(ok, MouseButton::Left, false);
  driver().key(Key::Press, 'A');
  driver().key(Key::Release, 'A');
  driver().key(Key::Press, platform::kKeyEscape);
  driver().requestClose(w);
  driver().runFor(300);
  EXPECT_EQ(tap.seen, (std::vector<std::string>{"Form8 KeyDown", "Form8.cmdOK KeyDown (control)",
                                                "Form8 CloseRequest"}));
}

TEST_F(Contract, TheDoorFindsTheGamesObjectsByTheirNames) {
  platform::Door& door = *P().door();
  Window& first = window("Form2");
  Window& second = window("Form2");
  Control& label = second.add(ControlKind::Label, "lblMSG", {10, 10, 80, 20});
  Control& box = second.add(ControlKind::TextBox, "txtNAME", {10, 40, 80, 24});
  Control& ok = second.add(ControlKind::Button, "cmdOK", {10, 70, 80, 24});
  auto& t = timer("tmrFIND", 100);
  EXPECT_EQ(door.window("Form2"), &second) << "the newest of a name";
  EXPECT_NE(door.window("Form2"), &first);
  EXPECT_EQ(door.window("Form9"), nullptr);
  EXPECT_EQ(door.timer("tmrFIND"), &t);
  EXPECT_EQ(door.timer("tmrNONE"), nullptr);

  EXPECT_FALSE(door.filter(box)) << "no filter set";
  box.setInputFilter([](const std::string& text, int&) { return text + "!"; });
  int caret = 0;
  ASSERT_TRUE(door.filter(box));
  EXPECT_EQ(door.filter(box)("a", caret), "a!");
  EXPECT_FALSE(door.filter(label));

  second.show();
  driver().runFor(300);
  driver().handle([&] {
    ok.setFocus();
    EXPECT_EQ(door.focused(second), &ok);
    door.focusFirst(second);  // a focus that stands is kept
    EXPECT_EQ(door.focused(second), &ok);
    box.setEnabled(false);
    ok.setVisible(false);
    door.focusFirst(second);  // neither the label nor a disabled box takes it
    EXPECT_NE(door.focused(second), &box);
    box.setEnabled(true);
    door.focusFirst(second);
    EXPECT_EQ(door.focused(second), &box);
  });
}

// ------------------------------------------------------------------ answers
// What the machine answers differs from one to another; what the game
// relies on of every answer does not.

class Answers : public Files {};

// Each question's rule is a case of one visit: a question without a rule
// here does not compile.
TEST_F(Answers, EveryQuestionIsAnsweredWithinWhatTheGameTakes) {
  using namespace platform;
  using platform::Asked;  // not the pump test's
  std::vector<Question> questions = {
      Asked<ScreenSize>{},
      Asked<ScreenDpi>{},
      Asked<ColorDepth>{},
      Asked<SingleInstance>{{path("tomiro.lock")}},
      Asked<ProgramFolder>{},
      Asked<DataFolder>{},
      Asked<Setting>{{"contract.never-kept"}},
  };
  std::vector<bool> asked(std::variant_size_v<Question>);
  for (Question& q : questions) {
    P().answer(q);
    asked[q.index()] = true;
    const auto folder = [](const std::string& f) { return !f.empty() && f.back() == '/'; };
    std::visit(
        Overloaded{
            [](const Asked<ScreenSize>& a) {
              EXPECT_GT(a.answer.w, 0);
              EXPECT_GT(a.answer.h, 0);
            },
            [](const Asked<ScreenDpi>& a) { EXPECT_GT(a.answer, 0); },
            [](const Asked<ColorDepth>& a) {
              EXPECT_GE(a.answer, 1);
              EXPECT_LE(a.answer, 64);
            },
            // The first copy of a run takes its lock.
            [](const Asked<SingleInstance>& a) { EXPECT_TRUE(a.answer) << a.question.lockPath; },
            [&](const Asked<ProgramFolder>& a) {
              EXPECT_TRUE(folder(a.answer)) << a.answer;
              EXPECT_TRUE(std::filesystem::is_directory(a.answer)) << a.answer;
            },
            [&](const Asked<DataFolder>& a) {
              EXPECT_TRUE(folder(a.answer)) << a.answer;
              EXPECT_TRUE(a.answer.ends_with("/tomiro/")) << a.answer;
            },
            [](const Asked<Setting>& a) { EXPECT_FALSE(a.answer.has_value()) << *a.answer; },
        },
        q);
  }
  EXPECT_EQ(std::count(asked.begin(), asked.end(), false), 0) << "a question asked nowhere above";
  // Asked again within the run, the lock is still this copy's; the typed
  // call gives what answer() gives.
  EXPECT_TRUE(P().ask(SingleInstance{path("tomiro.lock")}));
  EXPECT_EQ(P().ask(ScreenSize{}), std::get<Asked<ScreenSize>>(questions[0]).answer);
  EXPECT_EQ(P().ask(ProgramFolder{}), std::get<Asked<ProgramFolder>>(questions[4]).answer);
}

}  // namespace
}  // namespace tomiro::contract
