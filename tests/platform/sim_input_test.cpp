// Input routing of the simulation: what reaches a control, mouse grabs,
// toggles, keys, focus and text box editing.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "platform/sim/sim_platform.h"

namespace tomiro::sim {
namespace {

using platform::ControlKind;
using platform::WindowKind;
using platform::WindowDesign;

// Builds the least design the tests need. The name becomes the prefix of qualified control names
// such as "Main.cmdGO", by which input is scripted.
WindowDesign design(const std::string& name, WindowKind kind, platform::Size size) {
  WindowDesign s;
  s.name = name;
  s.kind = kind;
  s.clientSize = size;
  return s;
}

// Fixture: a shown main window holds a frame "bar" with two buttons inside it. Each button logs
// its press, release and click into events, in the order the simulation delivers them. Tests
// script input by qualified name and time, then run the simulation up to a time.
class SimInputTest : public ::testing::Test {
 public:
  SimInputTest() {
    main = sim.createWindow(design("Main", WindowKind::Main, {800, 600}), nullptr);
    bar = &main->add(ControlKind::Frame, "bar", {0, 500, 800, 100});
    // The buttons have bar as parent, so whether they can be reached also depends on the frame's
    // visibility and enablement.
    button = &main->add(ControlKind::Button, "cmdGO", {10, 10, 80, 25}, {}, bar);
    other = &main->add(ControlKind::Button, "cmdOTHER", {100, 10, 80, 25}, {}, bar);
    for (platform::Control* c : {button, other}) {
      const std::string n = c->name();
      // Each handler captures its own copy of the name, so one lambda body serves both buttons.
      c->onMouseDown = [this, n](MouseButton b) { log("down " + n + " " + name(b)); };
      c->onMouseUp = [this, n](MouseButton b) { log("up " + n + " " + name(b)); };
      c->onClick = [this, n] { log("click " + n); };
    }
    // Showing the window comes before any input, since input to a control in a hidden window is
    // dropped (see the window-hidden case below).
    main->show();
  }

  // Maps a mouse button to the one-letter tag used in log lines. Any button other than left and
  // right logs as "M".
  static std::string name(MouseButton b) {
    return b == MouseButton::Left ? "L" : b == MouseButton::Right ? "R" : "M";
  }
  void log(const std::string& s) { events.push_back(s); }
  // Dialogs are owned by the main window, and that owner is the window a modal dialog blocks.
  std::unique_ptr<platform::Window> dialog(const std::string& n) {
    return sim.createWindow(design(n, WindowKind::Dialog, {200, 100}), main.get());
  }

  SimPlatform sim{SimPlatform::Options{}};
  std::unique_ptr<platform::Window> main;
  platform::Control* bar = nullptr;
  platform::Control* button = nullptr;
  platform::Control* other = nullptr;
  std::vector<std::string> events;
};

// A left click logs press, release and click. A right click logs press and release but no click.
// dropped() stays empty, so both clicks reached the button.
TEST_F(SimInputTest, AClickIsAPressAndAReleaseThenTheClick) {
  sim.click(10, "Main.cmdGO");
  sim.click(20, "Main.cmdGO", MouseButton::Right);
  sim.runUntil(20);
  EXPECT_EQ(events, (std::vector<std::string>{"down cmdGO L", "up cmdGO L", "click cmdGO",
                                              "down cmdGO R", "up cmdGO R"}));
  EXPECT_TRUE(sim.dropped().empty());
}

// The release is scripted over the other button, yet it goes to the button that took the press.
// Because press and release were not scripted on the same control, no click follows.
TEST_F(SimInputTest, TheReleaseGoesToThePressedControlWithoutAClick) {
  sim.mouseDown(10, "Main.cmdGO", MouseButton::Left);
  sim.mouseUp(20, "Main.cmdOTHER", MouseButton::Left);
  sim.runUntil(20);
  EXPECT_EQ(events, (std::vector<std::string>{"down cmdGO L", "up cmdGO L"}));
}

// A release with no matching press reaches no handler. The drop record keeps the scripted time of
// 10.
TEST_F(SimInputTest, AReleaseWithoutAPressIsDropped) {
  sim.mouseUp(10, "Main.cmdGO", MouseButton::Left);
  sim.runUntil(10);
  EXPECT_TRUE(events.empty());
  ASSERT_EQ(sim.dropped().size(), 1u);
  EXPECT_EQ(sim.dropped()[0].time, 10);
}

// Each case blocks the button in one way, then checks that both halves of a click are dropped and
// that reachable() is false. All six setters are then undone together, so each case starts from a
// reachable button whatever the previous case changed.
TEST_F(SimInputTest, InputIsDroppedWhereThePlayerCouldNotReachIt) {
  struct Case {
    const char* what;
    std::function<void(SimInputTest&)> block;
  };
  const std::vector<Case> cases = {
      {"control disabled", [](SimInputTest& t) { t.button->setEnabled(false); }},
      {"control hidden", [](SimInputTest& t) { t.button->setVisible(false); }},
      {"parent frame hidden", [](SimInputTest& t) { t.bar->setVisible(false); }},
      {"parent frame disabled", [](SimInputTest& t) { t.bar->setEnabled(false); }},
      {"window disabled", [](SimInputTest& t) { t.main->setEnabled(false); }},
      {"window hidden", [](SimInputTest& t) { t.main->hide(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    c.block(*this);
    const auto droppedBefore = sim.dropped().size();
    // Times are taken from now() because the clock keeps the time reached by the previous case.
    sim.click(sim.now() + 10, "Main.cmdGO");
    sim.runUntil(sim.now() + 10);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(sim.dropped().size(), droppedBefore + 2);  // the press and the release
    EXPECT_FALSE(sim.control("Main.cmdGO")->reachable());
    // Undo for the next case.
    button->setEnabled(true);
    button->setVisible(true);
    bar->setVisible(true);
    bar->setEnabled(true);
    main->setEnabled(true);
    main->show();
    EXPECT_TRUE(sim.control("Main.cmdGO")->reachable());
  }
}

// The drop record carries the unknown qualified name, so a mistyped script can be traced from it.
TEST_F(SimInputTest, AnUnknownControlIsDroppedWithItsName) {
  sim.click(10, "Main.cmdNONE");
  sim.runUntil(10);
  ASSERT_FALSE(sim.dropped().empty());
  EXPECT_NE(sim.dropped()[0].what.find("Main.cmdNONE"), std::string::npos);
}

// Only times count, not the order of scripting: the at(0) action is registered last yet runs
// first. The click at 10 therefore finds Main blocked, and its press and release make the two
// drops. The click at 20 hides the dialog and ends its modal loop, and modalCount records that
// single modal showing.
TEST_F(SimInputTest, AModalWindowBlocksTheWindowsBelowButNotItself) {
  auto dlg = dialog("Dlg");
  auto& ok = dlg->add(ControlKind::Button, "cmdOK", {10, 10, 50, 20});
  ok.onClick = [&] {
    log("ok");
    dlg->hide();
  };
  sim.click(10, "Main.cmdGO");  // under the modal window: dropped
  sim.click(20, "Dlg.cmdOK");
  sim.at(0, [&] { dlg->showModal(); });
  sim.runUntil(30);
  EXPECT_EQ(events, (std::vector<std::string>{"ok"}));
  EXPECT_EQ(sim.dropped().size(), 2u);
  EXPECT_EQ(sim.modalCount("Dlg"), 1);
  // Once the window is gone the main window takes input again.
  sim.click(40, "Main.cmdGO");
  sim.runUntil(40);
  EXPECT_EQ(events.back(), "click cmdGO");
}

// A window owned by the modal dialog, here a splash, is not blocked by it. Its button hides the
// dialog, which ends the modal loop running inside the at(0) action.
TEST_F(SimInputTest, AWindowOwnedByTheModalWindowStaysReachable) {
  auto dlg = dialog("Dlg");
  auto sub = sim.createWindow(design("Sub", WindowKind::Splash, {50, 50}), dlg.get());
  auto& b = sub->add(ControlKind::Button, "cmdB", {0, 0, 10, 10});
  b.onClick = [&] {
    log("sub");
    dlg->hide();
  };
  // sub is shown first because showModal does not return until the dialog is hidden.
  sim.at(0, [&] {
    sub->show();
    dlg->showModal();
  });
  sim.click(10, "Sub.cmdB");
  sim.runUntil(10);
  EXPECT_EQ(events, (std::vector<std::string>{"sub"}));
}

// As a tool button: the release handler sees the old state, the click the
// new one. The prompt shows a pressed state only when the program says so.
TEST_F(SimInputTest, APictureToggleFlipsBetweenReleaseAndClick) {
  // The expected log traces as follows. The left click at 10 logs up:off, flips the box, then logs
  // click:on. The right click at 20 logs only up:on. The left click at 30 logs up:on, flips, then
  // click:off. The press at 40, released over the prompt, sends the release to the box (up:off)
  // with no click and so no flip. The prompt's own click at 50 is counted but leaves it unchecked.
  auto& box = main->add(ControlKind::PictureToggle, "chkBOX", {0, 0, 49, 25});
  auto& prompt = main->add(ControlKind::ToggleButton, "chkPROMPT", {0, 30, 100, 25});
  std::vector<std::string> seen;
  box.onMouseUp = [&](MouseButton) { seen.push_back(box.checked() ? "up:on" : "up:off"); };
  box.onClick = [&] { seen.push_back(box.checked() ? "click:on" : "click:off"); };
  int promptClicks = 0;
  prompt.onClick = [&] { ++promptClicks; };
  sim.click(10, "Main.chkBOX");
  sim.click(20, "Main.chkBOX", MouseButton::Right);  // no click, no flip
  sim.click(30, "Main.chkBOX");
  sim.mouseDown(40, "Main.chkBOX", MouseButton::Left);
  sim.mouseUp(41, "Main.chkPROMPT", MouseButton::Left);  // released elsewhere
  sim.click(50, "Main.chkPROMPT");
  sim.runUntil(50);
  EXPECT_EQ(seen, (std::vector<std::string>{"up:off", "click:on", "up:on", "up:on", "click:off",
                                            "up:off"}));
  EXPECT_FALSE(box.checked());
  EXPECT_FALSE(prompt.checked());
  EXPECT_EQ(promptClicks, 1);
}

// The lure window's radio group: the press picks the lure, the click shows
// exactly the picked box pressed, whatever the toggle did to itself.
TEST_F(SimInputTest, ToggleBoxesCanBeKeptPressedAsARadioGroup) {
  // Three picture toggles start with only the first checked. The press handler records the choice,
  // and every click rewrites all three checked states from it.
  std::vector<platform::Control*> boxes;
  int choice = 0;
  for (int i = 0; i < 3; ++i) {
    auto& b = main->add(ControlKind::PictureToggle, "chkRUAR" + std::to_string(i),
                        {i * 60, 0, 49, 25});
    boxes.push_back(&b);
  }
  boxes[0]->setChecked(true);
  auto showChoice = [&] {
    for (int i = 0; i < 3; ++i) boxes[static_cast<std::size_t>(i)]->setChecked(i == choice);
  };
  for (int i = 0; i < 3; ++i) {
    // i is captured by value and choice by reference, so each box's press handler stores its own
    // index into the shared choice.
    boxes[static_cast<std::size_t>(i)]->onMouseDown = [&, i](MouseButton) { choice = i; };
    boxes[static_cast<std::size_t>(i)]->onClick = showChoice;
  }
  auto pressed = [&] {
    std::string s;
    for (auto* b : boxes) s += b->checked() ? '1' : '0';
    return s;
  };
  // Clicking box 2 sets choice to 2 on the press, the toggle flips box 2 on, and the click leaves
  // only it on: "001". A second click flips box 2 off, but the click handler sets it back on.
  // Clicking box 0 gives "100".
  sim.click(10, "Main.chkRUAR2");
  sim.runUntil(10);
  EXPECT_EQ(pressed(), "001");
  sim.click(20, "Main.chkRUAR2");
  sim.runUntil(20);
  EXPECT_EQ(pressed(), "001");
  sim.click(30, "Main.chkRUAR0");
  sim.runUntil(30);
  EXPECT_EQ(pressed(), "100");
}

// Disabling the button at 15 drops the press it held, and enabling it again does not bring the
// press back. The release at 20 therefore reaches no handler and no click follows.
TEST_F(SimInputTest, ADisabledControlForgetsThePressAndGetsNoRelease) {
  sim.mouseDown(10, "Main.cmdGO", MouseButton::Left);
  sim.at(15, [&] {
    button->setEnabled(false);
    button->setEnabled(true);
  });
  sim.mouseUp(20, "Main.cmdGO", MouseButton::Left);
  sim.runUntil(20);
  EXPECT_EQ(events, (std::vector<std::string>{"down cmdGO L"}));
}

// The press handler, starting at 100, sleeps 50 and pumps five times. The pump after the clock
// passes 220 runs at 250 and serves the release there, inside the press handler that is still
// running.
TEST_F(SimInputTest, AHandlerThatPumpsServesTheReleaseInside) {
  std::vector<std::string> order;
  button->onMouseDown = [&](MouseButton) {
    order.push_back("down begins");
    for (int i = 0; i < 5; ++i) {
      sim.sleep(50);
      sim.pumpEvents();
    }
    order.push_back("down ends");
  };
  button->onMouseUp = [&](MouseButton) { order.push_back("up@" + std::to_string(sim.now())); };
  sim.mouseDown(100, "Main.cmdGO", MouseButton::Left);
  sim.mouseUp(220, "Main.cmdGO", MouseButton::Left);
  sim.runUntil(1000);
  EXPECT_EQ(order, (std::vector<std::string>{"down begins", "up@250", "down ends"}));
}

// Escape reaches the main window's handler first and the focused button's second. Delivering a key
// changes neither the active window nor the focus.
TEST_F(SimInputTest, KeysGoToTheActiveWindowFirstThenToItsFocusedControl) {
  main->onKeyDown = [&](int k) { log("main " + std::to_string(k)); };
  button->onKeyDown = [&](int k) { log("cmdGO " + std::to_string(k)); };
  button->setFocus();
  sim.key(10, platform::kKeyEscape);
  sim.runUntil(10);
  EXPECT_EQ(events, (std::vector<std::string>{"main 27", "cmdGO 27"}));
  EXPECT_EQ(sim.activeWindow(), sim.window("Main"));
  EXPECT_TRUE(button->hasFocus());

  // Under a modal dialog the main window hears nothing.
  events.clear();
  // The dialog's key handler hides it, ending the modal loop started at 20, so only the dialog
  // heard the key at 30.
  auto dlg = dialog("Dlg");
  dlg->onKeyDown = [&](int k) {
    log("dlg " + std::to_string(k));
    dlg->hide();
  };
  sim.at(20, [&] { dlg->showModal(); });
  sim.key(30, platform::kKeyEscape);
  sim.runUntil(30);
  EXPECT_EQ(events, (std::vector<std::string>{"dlg 27"}));
  EXPECT_FALSE(dlg->visible());
}

// The game decides what a key does: the platform presses no button and
// moves no focus, in the main window or in a dialog.
TEST_F(SimInputTest, KeysPressNoButtonAndMoveNoFocus) {
  // Space, Enter and Tab fire no click and leave the focus where it was.
  button->setFocus();
  for (int k : {platform::kKeySpace, platform::kKeyEnter, platform::kKeyTab}) sim.key(10, k);
  sim.runUntil(10);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(button->hasFocus());

  auto dlg = dialog("Dlg");
  auto& ok = dlg->add(ControlKind::Button, "cmdOK", {10, 10, 50, 20});
  dlg->add(ControlKind::Button, "cmdNO", {70, 10, 50, 20});
  ok.onClick = [&] { log("ok"); };
  // The activation handler gives cmdOK the focus. After four keys, it still has it at 50 and no
  // click was logged.
  dlg->onActivate = [&] { ok.setFocus(); };
  sim.at(30, [&] { dlg->showModal(); });
  for (int k : {platform::kKeyEnter, platform::kKeySpace, platform::kKeyTab, platform::kKeyEscape})
    sim.key(40, k);
  sim.at(50, [&] {
    EXPECT_TRUE(ok.hasFocus());
    dlg->hide();
  });
  sim.runUntil(50);
  EXPECT_TRUE(events.empty());
}

// The mark is off after the program sets the focus. It is on after a key press (checked at 15,
// between the key and the click) and off again after a mouse press.
TEST_F(SimInputTest, TheFocusMarkShowsFromAKeyPressUntilAMousePress) {
  button->setFocus();
  EXPECT_FALSE(sim.focusMarksShown());
  sim.key(10, platform::kKeyTab);
  sim.at(15, [&] { EXPECT_TRUE(sim.focusMarksShown()); });
  sim.click(20, "Main.cmdOTHER");
  sim.runUntil(20);
  EXPECT_FALSE(sim.focusMarksShown());
}

// setFocus on a hidden or a disabled control is ignored. A mouse press moves the focus to the
// pressed button. Hiding the focused control leaves the window with no focused control rather than
// passing the focus on.
TEST_F(SimInputTest, FocusSkipsHiddenAndDisabledControlsAndFollowsAPress) {
  other->setVisible(false);
  other->setFocus();
  EXPECT_FALSE(other->hasFocus());
  other->setVisible(true);
  other->setEnabled(false);
  other->setFocus();
  EXPECT_FALSE(other->hasFocus());
  other->setEnabled(true);

  button->setFocus();
  EXPECT_TRUE(button->hasFocus());
  sim.click(10, "Main.cmdOTHER");  // a pressed button takes the focus
  sim.runUntil(10);
  EXPECT_TRUE(other->hasFocus());
  EXPECT_FALSE(button->hasFocus());
  other->setVisible(false);  // hiding the focused control loses the focus
  EXPECT_EQ(sim.window("Main")->focusedControl(), nullptr);
}

// Each activation is logged with the time it was served: the dialog at its showModal at 100, the
// main window again at the hide at 200.
TEST_F(SimInputTest, ActivationFollowsShowingAndModalWindows) {
  std::vector<std::string> activations;
  main->onActivate = [&] { activations.push_back("main@" + std::to_string(sim.now())); };
  auto dlg = dialog("Dlg");
  dlg->onActivate = [&] { activations.push_back("dlg@" + std::to_string(sim.now())); };
  sim.at(100, [&] { dlg->showModal(); });
  sim.at(200, [&] { dlg->hide(); });
  sim.runUntil(300);
  // Activation is served at the next pump, like a posted event: the fixture's
  // show() is served by the first run. The main window is active again when
  // the dialog closes.
  EXPECT_EQ(activations, (std::vector<std::string>{"main@0", "dlg@100", "main@200"}));
}

// Adds a focused text box "txtNAME" limited to five characters, logging each reported text and
// each key number. Typed text goes to the focused text box.
class SimTextBoxTest : public SimInputTest {
 protected:
  SimTextBoxTest() {
    box = &main->add(ControlKind::TextBox, "txtNAME", {10, 10, 100, 20});
    box->setMaxLength(5);
    box->onTextChanged = [this] { changes.push_back(box->text()); };
    box->onKeyDown = [this](int k) { keys.push_back(k); };
    box->setFocus();
  }
  // The filter upper-cases the whole text after an edit and leaves the caret alone. Each test that
  // wants it has to install it.
  void upperCaseFilter() {
    box->setInputFilter([](const std::string& text, int&) {
      std::string up = text;
      for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return up;
    });
  }

  platform::Control* box = nullptr;
  std::vector<std::string> changes;
  std::vector<int> keys;
};

// Each typed character passes through the filter, so the text and every change report are upper
// case. The caret ends after the last character, at 3. Key numbers are upper-case letters whatever
// the filter does; the Enter test shows this without a filter.
TEST_F(SimTextBoxTest, TypingUpperCasesThroughTheFilterAndKeepsTheCaretAfterIt) {
  upperCaseFilter();
  sim.type(10, "abc");
  sim.runUntil(10);
  EXPECT_EQ(box->text(), "ABC");
  EXPECT_EQ(box->cursorPosition(), 3);
  EXPECT_EQ(changes, (std::vector<std::string>{"A", "AB", "ABC"}));
  EXPECT_EQ(keys, (std::vector<int>{'A', 'B', 'C'}));
}

// Of seven characters only five fit, so only five changes are reported, while all seven key
// presses are still delivered.
TEST_F(SimTextBoxTest, TypingStopsAtTheLengthLimit) {
  sim.type(10, "abcdefg");
  sim.runUntil(10);
  EXPECT_EQ(box->text(), "abcde");
  EXPECT_EQ(changes.size(), 5u);
  EXPECT_EQ(keys.size(), 7u);  // the keys are still pressed
}

// After "ace" the caret is at 3. Moving it to 1 makes "b" go in between a and c, and the caret
// follows to 2.
TEST_F(SimTextBoxTest, TypingInsertsAtTheCaret) {
  sim.type(10, "ace");
  sim.at(20, [&] { box->setCursorPosition(1); });
  sim.type(30, "b");
  sim.runUntil(30);
  EXPECT_EQ(box->text(), "abce");
  EXPECT_EQ(box->cursorPosition(), 2);
}

// The carriage return gives a key press with the Enter number but adds nothing to the text.
TEST_F(SimTextBoxTest, EnterIsAKeyPressButNeverText) {
  sim.type(10, "ab\r");
  sim.runUntil(10);
  EXPECT_EQ(box->text(), "ab");
  EXPECT_EQ(keys, (std::vector<int>{'A', 'B', platform::kKeyEnter}));
}

// After "x" four of five places are left, so only "abcd" of the paste fits. The filter then
// upper-cases the result to "XABCD", with the caret at the end.
TEST_F(SimTextBoxTest, PastingCutsWhatDoesNotFit) {
  upperCaseFilter();
  sim.type(10, "x");
  sim.paste(20, "abcdefgh");
  sim.runUntil(20);
  EXPECT_EQ(box->text(), "XABCD");
  EXPECT_EQ(box->cursorPosition(), 5);
  EXPECT_EQ(changes.back(), "XABCD");
}

// "abcd" then backspace gives "abc". Home puts the caret at 0 and Delete removes "a", leaving
// "bc". End moves the caret to 2, and "z" gives "bcz".
TEST_F(SimTextBoxTest, BackspaceAndCaretKeysEdit) {
  sim.type(10, "abcd\b");
  sim.key(20, 36);  // Home
  sim.key(30, 46);  // Delete
  sim.key(40, 35);  // End
  sim.type(50, "z");
  sim.runUntil(50);
  EXPECT_EQ(box->text(), "bcz");
}

// setText applies the limit at once and puts the caret at the end, but the change is reported only
// at a pump. Text equal to the current text posts nothing, and the filter is not applied.
// setText("xy") and the cut to one character both post changes. These are served at the same pump,
// and the handler reads the current text, so both log "x". A limit of 0 reads back as 32767.
TEST_F(SimTextBoxTest, SetTextCutsToTheLimitAndReportsTheChangeAtTheNextPump) {
  box->setText("abcdefg");
  EXPECT_EQ(box->text(), "abcde");
  EXPECT_EQ(box->cursorPosition(), 5);
  EXPECT_TRUE(changes.empty()) << "nothing called back inside the game's call";
  sim.pumpEvents();
  EXPECT_EQ(changes, (std::vector<std::string>{"abcde"}));
  box->setText("abcde");  // unchanged: no event
  sim.pumpEvents();
  EXPECT_EQ(changes.size(), 1u);
  upperCaseFilter();  // the filter is the player's: what the program sets stays
  box->setText("xy");
  EXPECT_EQ(box->text(), "xy");
  EXPECT_EQ(box->cursorPosition(), 2);
  box->setMaxLength(1);
  EXPECT_EQ(box->text(), "x");
  sim.pumpEvents();
  EXPECT_EQ(changes, (std::vector<std::string>{"abcde", "x", "x"}));
  box->setMaxLength(0);  // no limit
  EXPECT_EQ(sim.control("Main.txtNAME")->maxLength(), 32767);
}

// The filter clamps the caret to at most 2, which only touches the third character. "c" goes in at
// 2, the caret moves to 3, and the filter sets it back to 2.
TEST_F(SimTextBoxTest, AFilterMayMoveTheCaret) {
  // Keeps the caret where the player typed, as the name box does.
  box->setInputFilter([](const std::string& text, int& caret) {
    caret = std::min(caret, 2);
    return text;
  });
  sim.type(10, "abc");
  sim.runUntil(10);
  EXPECT_EQ(box->text(), "abc");  // each character went in at the caret, then moved back
  EXPECT_EQ(box->cursorPosition(), 2);
}

// The limit counts characters, so six full-width characters, three UTF-8 bytes each, are cut to
// five, and the caret stops at 5.
TEST_F(SimTextBoxTest, FullWidthTextCountsCharactersNotBytes) {
  sim.type(10, "ＡＢＣＤＥＦ");
  sim.runUntil(10);
  EXPECT_EQ(box->text(), "ＡＢＣＤＥ");
  EXPECT_EQ(box->cursorPosition(), 5);
  EXPECT_TRUE(keys.empty());  // characters without a key number
}

// Of the nine characters, only the letter, the digit and the space give key numbers. The
// punctuation goes into the text without a key press.
TEST_F(SimTextBoxTest, OnlyLettersDigitsAndSpaceHaveKeyNumbersAsOnTheQtSide) {
  box->setMaxLength(20);
  sim.type(10, "a1 ,-./\"!");
  sim.runUntil(10);
  EXPECT_EQ(box->text(), "a1 ,-./\"!");
  EXPECT_EQ(keys, (std::vector<int>{'A', '1', ' '}));
}

// A key press alone inserts text: a letter key inserts the lower-case letter, and a digit key
// inserts the digit.
TEST_F(SimTextBoxTest, AKeyOfALetterTypesItInLowerCase) {
  sim.key(10, 'Q');
  sim.key(20, '7');
  sim.runUntil(20);
  EXPECT_EQ(box->text(), "q7");
}

// Hidden, the box loses the focus, so typing inserts nothing. The key still goes to the main
// window's handler as the upper-case letter number, logged as 65.
TEST_F(SimTextBoxTest, TypingWithoutAFocusedTextBoxOnlyPressesKeys) {
  box->setVisible(false);
  main->onKeyDown = [&](int k) { log("main " + std::to_string(k)); };
  sim.type(10, "a");
  sim.runUntil(10);
  EXPECT_EQ(box->text(), "");
  EXPECT_EQ(events, (std::vector<std::string>{"main 65"}));
}

}  // namespace
}  // namespace tomiro::sim
