// The Qt platform itself, on Qt's offscreen display: the rules of the game's
// platform interface that the simulation cannot vouch for (modal loops and
// closing, key preview, mouse routing of the prompt, the name box, timers,
// the single-instance lock, message boxes, sounds).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSettings>
#include <QFileInfo>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cctype>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/qt/qt_audio.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_windows.h"

namespace tomiro::qtp {
namespace {

using platform::Closing;
using platform::Control;
using platform::ControlKind;
using platform::ControlStyle;
using platform::MouseButton;
using platform::Rgb;
using platform::rgb;
using platform::Window;
using platform::WindowKind;

QtPlatform* P = nullptr;

constexpr Rgb kRed = rgb(255, 0, 0);
constexpr Rgb kBlue = rgb(0, 0, 255);
constexpr Rgb kGreen = rgb(0, 128, 0);

ControlStyle withBackground(Rgb color) {
  ControlStyle s;
  s.background = color;
  return s;
}

QWidget* widgetOf(Control& c) { return static_cast<QtControl&>(c).widget(); }
QWidget* widgetOf(Window& w) { return static_cast<QtWindow&>(w).widget(); }

const char* buttonName(MouseButton b) {
  switch (b) {
    case MouseButton::Left: return "L";
    case MouseButton::Right: return "R";
    case MouseButton::Middle: return "M";
  }
  return "?";
}

// Runs `action` once the event loop runs again (inside a modal window).
void soon(std::function<void()> action) { QTimer::singleShot(0, qApp, std::move(action)); }

// A RIFF WAVE image of 8-bit mono PCM at 11025 Hz: a loud square wave.
platform::Bytes squareWave(std::uint32_t samples) {
  platform::Bytes wave;
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) wave.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&](std::uint16_t v) {
    wave.push_back(static_cast<std::uint8_t>(v));
    wave.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  wave.insert(wave.end(), {'R', 'I', 'F', 'F'});
  put32(36 + samples);
  wave.insert(wave.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(16);
  put16(1);      // PCM
  put16(1);      // mono
  put32(11025);  // samples per second
  put32(11025);  // bytes per second
  put16(1);      // block size
  put16(8);      // bits per sample
  wave.insert(wave.end(), {'d', 'a', 't', 'a'});
  put32(samples);
  for (std::uint32_t i = 0; i < samples; ++i) wave.push_back((i / 20) % 2 ? 220 : 36);
  return wave;
}

class QtPlatformTest : public ::testing::Test {
 protected:
  void TearDown() override {
    windows_.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  Window& window(WindowKind kind, platform::Size size = {320, 240},
                 Rgb background = rgb(192, 192, 192)) {
    platform::WindowDesign design;
    design.name = "W" + std::to_string(windows_.size());
    design.kind = kind;
    design.title = design.name;
    design.clientSize = size;
    design.background = background;
    windows_.push_back(P->createWindow(design, nullptr));
    return *windows_.back();
  }

  // Shows a window and waits until it is on screen and active.
  void showActive(Window& w) {
    w.show();
    QWidget* top = widgetOf(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
    top->activateWindow();
    if (!QTest::qWaitForWindowActive(top)) QApplication::setActiveWindow(top);
    P->pumpEvents();
  }

  std::vector<std::unique_ptr<Window>> windows_;
};

// ------------------------------------------------------------------ controls

TEST_F(QtPlatformTest, PromptHearsTheReleaseOfEitherButtonAndNoClickReachesThePlayfield) {
  Window& w = window(WindowKind::Main);
  Control& view = w.add(ControlKind::SurfaceView, "picP", {0, 0, 300, 200}, withBackground(kBlue));
  Control& prompt =
      w.add(ControlKind::ToggleButton, "chkCOMENT", {20, 20, 150, 33}, withBackground(kRed), &view);
  std::vector<std::string> heard;
  view.onMouseDown = [&](MouseButton b) { heard.push_back(std::string("view down ") + buttonName(b)); };
  prompt.onMouseDown = [&](MouseButton b) { heard.push_back(std::string("down ") + buttonName(b)); };
  prompt.onMouseUp = [&](MouseButton b) { heard.push_back(std::string("up ") + buttonName(b)); };
  prompt.onClick = [&] { heard.push_back("click"); };
  showActive(w);

  QWidget* button = widgetOf(prompt);
  const QPoint inside(10, 10);
  QTest::mousePress(button, Qt::RightButton, {}, inside);
  QTest::mouseRelease(button, Qt::RightButton, {}, inside);
  QTest::mousePress(button, Qt::LeftButton, {}, inside);
  QTest::mouseRelease(button, Qt::LeftButton, {}, inside);
  EXPECT_EQ(heard, (std::vector<std::string>{"down R", "up R", "down L", "up L", "click"}));
  // The prompt looks pressed only when the game says so.
  EXPECT_FALSE(prompt.checked());
  prompt.setChecked(true);
  EXPECT_TRUE(prompt.checked());
}

TEST_F(QtPlatformTest, VisiblePixelsShowSurfaceChildrenAndWhatLiesUnderTransparentLabels) {
  Window& w = window(WindowKind::Dialog, {300, 200}, kGreen);
  Control& view = w.add(ControlKind::SurfaceView, "view", {0, 0, 200, 100}, withBackground(kBlue));
  w.add(ControlKind::ToggleButton, "prompt", {10, 10, 60, 30}, withBackground(kRed), &view);
  view.surface()->fillRect(150, 50, 10, 10, rgb(255, 255, 0));
  Control& label = w.add(ControlKind::Label, "label", {20, 120, 100, 40});
  label.setText("x");
  Control& filled = w.add(ControlKind::Label, "filled", {150, 120, 100, 40},
                          withBackground(rgb(0, 0, 128)));

  EXPECT_EQ(view.visiblePixel(155, 55), rgb(255, 255, 0));  // drawn on the surface
  EXPECT_EQ(view.visiblePixel(180, 5), kBlue);              // the surface's background
  EXPECT_EQ(view.visiblePixel(40, 25), kRed);               // the prompt on top of it
  EXPECT_EQ(label.visiblePixel(90, 35), kGreen);            // through a transparent label
  EXPECT_EQ(filled.visiblePixel(90, 35), rgb(0, 0, 128));
  EXPECT_EQ(view.visiblePixel(-1, 0), 0u);
}

TEST_F(QtPlatformTest, ButtonsKeepTheirFaceWhenDisabledAndIgnoreTheMouseThen) {
  Window& w = window(WindowKind::Main);
  Control& button = w.add(ControlKind::Button, "cmd", {10, 10, 89, 25}, withBackground(rgb(192, 192, 0)));
  int clicks = 0, downs = 0;
  button.onClick = [&] { ++clicks; };
  button.onMouseDown = [&](MouseButton) { ++downs; };
  showActive(w);

  EXPECT_EQ(button.visiblePixel(10, 5), rgb(192, 192, 0));
  button.setEnabled(false);
  EXPECT_EQ(button.visiblePixel(10, 5), rgb(192, 192, 0));
  QTest::mouseClick(widgetOf(button), Qt::LeftButton, {}, QPoint(40, 12));
  EXPECT_EQ(clicks + downs, 0);
  button.setEnabled(true);
  QTest::mouseClick(widgetOf(button), Qt::LeftButton, {}, QPoint(40, 12));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(downs, 1);
}

TEST_F(QtPlatformTest, DisabledWindowTakesNoInput) {
  Window& w = window(WindowKind::Main);
  Control& button = w.add(ControlKind::Button, "cmd", {10, 10, 89, 25});
  int clicks = 0;
  button.onClick = [&] { ++clicks; };
  showActive(w);

  w.setEnabled(false);
  QTest::mouseClick(widgetOf(button), Qt::LeftButton, {}, QPoint(40, 12));
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(button.enabled());  // its controls look as they did
  w.setEnabled(true);
  QTest::mouseClick(widgetOf(button), Qt::LeftButton, {}, QPoint(40, 12));
  EXPECT_EQ(clicks, 1);
}

TEST_F(QtPlatformTest, PictureToggleTogglesOnClickAndLooksSunkenWhenChecked) {
  Window& w = window(WindowKind::Dialog);
  Control& toggle = w.add(ControlKind::PictureToggle, "lure", {10, 10, 60, 40});
  int clicks = 0;
  toggle.onClick = [&] { ++clicks; };
  showActive(w);

  // Raised: a white top-left edge; sunken: a grey one.
  EXPECT_EQ(toggle.visiblePixel(0, 0), rgb(255, 255, 255));
  QTest::mouseClick(widgetOf(toggle), Qt::LeftButton, {}, QPoint(30, 20));
  EXPECT_TRUE(toggle.checked());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(toggle.visiblePixel(0, 0), rgb(128, 128, 128));
  toggle.setChecked(false);
  EXPECT_EQ(toggle.visiblePixel(0, 0), rgb(255, 255, 255));
  EXPECT_EQ(clicks, 1);  // only the player's clicks are clicks
}

TEST_F(QtPlatformTest, NameBoxFiltersEveryEditKeepsTheCaretAndHandsEnterToTheGame) {
  Window& w = window(WindowKind::Dialog);
  Control& box = w.add(ControlKind::TextBox, "txtNAME", {10, 10, 120, 24});
  box.setMaxLength(5);
  // Letters only, upper case; the caret stays behind what was typed.
  box.setInputFilter([](const std::string& text, int& caret) {
    std::string kept;
    int newCaret = caret;
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
      const unsigned char c = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
      if (std::isalpha(c)) kept.push_back(static_cast<char>(std::toupper(c)));
      else if (i < caret) --newCaret;
    }
    caret = newCaret;
    return kept;
  });
  std::vector<int> keys;
  box.onKeyDown = [&](int key) { keys.push_back(key); };
  showActive(w);
  box.setFocus();
  QWidget* edit = widgetOf(box);

  QTest::keyClicks(edit, "ab1c");
  EXPECT_EQ(box.text(), "ABC");
  EXPECT_EQ(box.cursorPosition(), 3);
  box.setCursorPosition(1);
  QTest::keyClicks(edit, "x");
  EXPECT_EQ(box.text(), "AXBC");
  EXPECT_EQ(box.cursorPosition(), 2);
  QTest::keyClicks(edit, "yz");
  EXPECT_EQ(box.text(), "AXYBC");  // five letters at most
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(box.text(), "AXYBC");
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.back(), platform::kKeyEnter);
  // No input method may start composing in the box.
  EXPECT_FALSE(edit->testAttribute(Qt::WA_InputMethodEnabled));
  EXPECT_FALSE(edit->inputMethodQuery(Qt::ImEnabled).toBool());
}

TEST_F(QtPlatformTest, TextAreaScrollsByLineAndReportsPresses) {
  Window& w = window(WindowKind::Dialog, {400, 300});
  Control& area = w.add(ControlKind::TextArea, "txtHELP", {10, 10, 300, 120});
  std::string text;
  for (int i = 0; i < 60; ++i) text += "line " + std::to_string(i) + "\n";
  area.setText(text);
  std::vector<MouseButton> presses;
  area.onMouseDown = [&](MouseButton b) { presses.push_back(b); };
  showActive(w);

  area.setScrollPosition(10);
  EXPECT_EQ(area.scrollPosition(), 10);
  area.setScrollPosition(0);
  EXPECT_EQ(area.scrollPosition(), 0);
  auto* edit = static_cast<QPlainTextEdit*>(widgetOf(area));
  QTest::mouseClick(edit->viewport(), Qt::RightButton, {}, QPoint(20, 20));
  EXPECT_EQ(presses, std::vector<MouseButton>{MouseButton::Right});
}

// ------------------------------------------------------------------ windows

TEST_F(QtPlatformTest, MainWindowHearsKeysBeforeItsControlsButNotWhileADialogIsOpen) {
  Window& w = window(WindowKind::Main);
  Control& button = w.add(ControlKind::Button, "cmd", {10, 10, 89, 25});
  std::vector<std::string> heard;
  w.onKeyDown = [&](int key) { heard.push_back("window " + std::to_string(key)); };
  button.onKeyDown = [&](int key) { heard.push_back("control " + std::to_string(key)); };
  showActive(w);
  button.setFocus();
  ASSERT_TRUE(button.hasFocus());

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_EQ(heard, (std::vector<std::string>{"window 27", "control 27"}));

  heard.clear();
  Window& dialog = window(WindowKind::Dialog);
  soon([&] {
    QTest::keyClick(widgetOf(button), Qt::Key_Escape);
    dialog.hide();
  });
  dialog.showModal();
  for (const std::string& h : heard) EXPECT_NE(h, "window 27");
}

TEST_F(QtPlatformTest, DialogIgnoresEscAndTheWindowSystemsCloseUntilTheGameHidesIt) {
  Window& dialog = window(WindowKind::Dialog);
  Control& ok = dialog.add(ControlKind::Button, "ok", {10, 10, 80, 25});
  int closeRequests = 0;
  bool visibleAfterEsc = false, visibleAfterClose = false;
  dialog.onCloseRequest = [&] { ++closeRequests; };
  soon([&] {
    QTest::keyClick(widgetOf(ok), Qt::Key_Escape);
    visibleAfterEsc = dialog.visible();
    widgetOf(dialog)->close();  // what the window system asks
    visibleAfterClose = dialog.visible();
    dialog.hide();
  });
  dialog.showModal();
  EXPECT_TRUE(visibleAfterEsc);
  EXPECT_TRUE(visibleAfterClose);
  EXPECT_EQ(closeRequests, 1);
  EXPECT_FALSE(dialog.visible());

  // close() from the program raises the same request, at the next pump.
  dialog.close();
  EXPECT_EQ(closeRequests, 1);
  P->pumpEvents();
  EXPECT_EQ(closeRequests, 2);
}

// Qt may serve events inside a call of the game's (a window shown on a busy
// X server waits there for its first paint): nothing reaches the game
// inside the call, only at its next wait.
TEST_F(QtPlatformTest, WhatQtServesInsideACallOfTheGamesWaitsForItsNextWait) {
  Window& dialog = window(WindowKind::Dialog);
  int requests = 0;
  dialog.onCloseRequest = [&] { ++requests; };
  auto t = P->createTimer("tmrGET", 10);
  int inside = -1;
  t->onTick = [&] {
    t->stop();
    dialog.close();
    QCoreApplication::processEvents();  // as show() may, inside the handler
    inside = requests;
  };
  t->start();
  for (int i = 0; i < 200 && inside < 0; ++i) {
    P->pumpEvents();
    P->sleep(5);
  }
  ASSERT_EQ(inside, 0) << "the close request reached the game inside its own handler";
  P->pumpEvents();
  EXPECT_EQ(requests, 1);
}

TEST_F(QtPlatformTest, WindowDestroyedInsideItsOwnModalLoopEndsTheLoop) {
  platform::WindowDesign design;
  design.name = "Form2";
  design.kind = WindowKind::Dialog;
  design.clientSize = {200, 100};
  auto dialog = P->createWindow(design, nullptr);
  Control& ok = dialog->add(ControlKind::Button, "ok", {10, 10, 80, 25});
  ok.onClick = [&] { dialog.reset(); };
  soon([&] { QTest::mouseClick(widgetOf(ok), Qt::LeftButton, {}, QPoint(20, 10)); });
  dialog->showModal();
  EXPECT_EQ(dialog, nullptr);
}

TEST_F(QtPlatformTest, DialogsAreCentredOnTheirOwnerAndKeepTheirOuterSize) {
  Window& owner = window(WindowKind::Dialog, {400, 300});
  owner.setGeometry({100, 50, 400, 300});
  Window& dialog = window(WindowKind::Dialog, {100, 60});
  dialog.setGeometry({0, 0, 120, 80});
  dialog.centerOn(&owner);
  EXPECT_EQ(P->inspection().geometry(dialog), (platform::Rect{240, 160, 120, 80}));
}

// However large a window grows on a dense screen, and wherever its place
// would put it, it stands wholly on the screen.
TEST_F(QtPlatformTest, DialogsStayWhollyOnTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const int right = screen.right() + 1, bottom = screen.bottom() + 1;
  Window& dialog = window(WindowKind::Dialog, {100, 60});
  struct Case {
    platform::Rect wanted;
    platform::Rect got;
  };
  for (const Case& c : {Case{{-50, bottom - 50, 200, 100}, {0, bottom - 100, 200, 100}},
                        Case{{right - 100, -10, 200, 100}, {right - 200, 0, 200, 100}},
                        Case{{100, 100, 200, 100}, {100, 100, 200, 100}}}) {
    dialog.setGeometry(c.wanted);
    EXPECT_EQ(P->inspection().geometry(dialog), c.got);
  }
  // Centred on an owner in the screen's corner, a larger window would reach
  // past it.
  Window& owner = window(WindowKind::Dialog, {400, 300});
  owner.setGeometry({right - 400, bottom - 300, 400, 300});
  dialog.setGeometry({0, 0, 500, 400});
  dialog.centerOn(&owner);
  EXPECT_EQ(P->inspection().geometry(dialog), (platform::Rect{right - 500, bottom - 400, 500, 400}));
}

// ------------------------------------------------------------------ pictures

// Pictures decoded ahead are handed over once; asking again, or for one that
// was never prefetched, decodes from the resources as before.
TEST_F(QtPlatformTest, PrefetchedPicturesEqualDirectlyLoadedOnes) {
  const std::vector<std::string> names{"form1/imgBACK_0", "form1/imgM_3", "form1/no_such"};
  std::vector<platform::PictureRef> direct;
  for (const auto& n : names) direct.push_back(P->picture(n));
  ASSERT_NE(direct[0], nullptr);
  ASSERT_NE(direct[1], nullptr);
  EXPECT_EQ(direct[2], nullptr);

  P->prefetchPictures(names);
  P->sleep(300);  // the warm-up may run inside a long sleep
  for (int round = 0; round < 2; ++round)
    for (std::size_t i = 0; i < names.size(); ++i) {
      SCOPED_TRACE(names[i] + (round == 0 ? " (prefetched)" : " (again)"));
      const platform::PictureRef got = P->picture(names[i]);
      if (direct[i] == nullptr) {
        EXPECT_EQ(got, nullptr);
        continue;
      }
      ASSERT_NE(got, nullptr);
      ASSERT_EQ(got->size(), direct[i]->size());
      for (const auto& [x, y] : {std::pair{0, 0}, std::pair{99, 60}, std::pair{130, 99}})
        EXPECT_EQ(got->pixel(x, y), direct[i]->pixel(x, y)) << x << "," << y;
    }
}

// ------------------------------------------------------------------ timers

TEST_F(QtPlatformTest, TimerNeverFiresInsideItsOwnHandler) {
  auto timer = P->createTimer("tmrBASS", 1);
  int ticks = 0, depth = 0, deepest = 0;
  timer->onTick = [&] {
    ++ticks;
    deepest = std::max(deepest, ++depth);
    // Long work that pumps, as the game's handlers do.
    for (int i = 0; i < 3; ++i) {
      P->sleep(3);
      P->pumpEvents();
    }
    --depth;
  };
  timer->start();
  for (int i = 0; i < 2000 && ticks < 5; ++i) {
    P->sleep(1);
    P->pumpEvents();
  }
  timer->stop();
  EXPECT_GE(ticks, 5);
  EXPECT_EQ(deepest, 1);
}

TEST_F(QtPlatformTest, TimerStatesFollowStartStopAndSilentZeroInterval) {
  auto timer = P->createTimer("tmrDOWN", 0);
  int ticks = 0;
  timer->onTick = [&] { ++ticks; };
  timer->start();
  EXPECT_TRUE(timer->running());
  for (int i = 0; i < 20; ++i) {
    P->sleep(1);
    P->pumpEvents();
  }
  EXPECT_EQ(ticks, 0);  // on, but with no interval it never ticks
  timer->setInterval(1);
  EXPECT_EQ(timer->interval(), 1);
  for (int i = 0; i < 2000 && ticks == 0; ++i) {
    P->sleep(1);
    P->pumpEvents();
  }
  EXPECT_GT(ticks, 0);
  timer->stop();
  EXPECT_FALSE(timer->running());
}

TEST_F(QtPlatformTest, TimerMayBeDestroyedInItsOwnTick) {
  auto timer = P->createTimer("tmrGET", 1);
  int ticks = 0;
  timer->onTick = [&] {
    ++ticks;
    timer.reset();
  };
  timer->start();
  for (int i = 0; i < 2000 && timer; ++i) {
    P->sleep(1);
    P->pumpEvents();
  }
  EXPECT_EQ(timer, nullptr);
  for (int i = 0; i < 5; ++i) P->pumpEvents();
  EXPECT_EQ(ticks, 1);
}

// ------------------------------------------------------------------ services

TEST_F(QtPlatformTest, MessageBoxCarriesTheProgramsTitleWhenGivenNone) {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
  std::function<void()> answer = [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      soon(answer);
      return;
    }
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    buttons = static_cast<int>(box->buttons().size());
    box->button(QMessageBox::Ok)->click();
  };
  soon(answer);
  P->messageBox("音が出ません　　　　", "", platform::Icon::Warning);
  EXPECT_EQ(title, QString::fromUtf8("BASS fishing in 富見湖"));
  EXPECT_EQ(text, QString::fromUtf8("音が出ません　　　　"));
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_EQ(buttons, 1);
}

TEST_F(QtPlatformTest, SoundsMustBeWaveImagesAndPlayingNeverHangs) {
  const platform::Bytes garbage{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '};
  EXPECT_FALSE(QtAudio::isWave(garbage));
  EXPECT_FALSE(P->audio().prepare(101, garbage));

  const platform::Bytes wave = squareWave(1103);
  ASSERT_TRUE(QtAudio::isWave(wave));
  platform::Bytes truncated(wave.begin(), wave.begin() + 50);
  EXPECT_FALSE(QtAudio::isWave(truncated));

  EXPECT_TRUE(P->audio().prepare(901, wave));
  P->audio().play(901, true);
  P->audio().play(901, false);
  P->audio().stop();
  P->audio().release();
  P->pumpEvents();
}

TEST_F(QtPlatformTest, ProgramFolderIsTheFolderOfTheProgramFile) {
  const std::string folder = P->ask(platform::ProgramFolder{});
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  char self[4096] = {};
  ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
  const std::string exe(self);
  EXPECT_EQ(folder, exe.substr(0, exe.rfind('/') + 1));
}

// ------------------------------------------------------------------ in a process of their own

class QtPlatformEnds : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// quit() inside a modal window: the window's loop throws Closing, every
// later wait throws too, and run() returns quit's status.
[[noreturn]] void quitInsideModalWindow() {
  platform::WindowDesign design;
  design.kind = WindowKind::Dialog;
  design.clientSize = {100, 50};
  auto dialog = P->createWindow(design, nullptr);
  auto timer = P->createTimer("tmrRIZE", 1);
  timer->onTick = [] { P->quit(7); };
  const int status = P->run([&] {
    timer->start();
    try {
      dialog->showModal();
      std::_Exit(90);
    } catch (const Closing&) {
    }
    try {
      P->pumpEvents();
      std::_Exit(91);
    } catch (const Closing&) {
    }
    try {
      P->messageBox("x", "", platform::Icon::None);
      std::_Exit(92);
    } catch (const Closing&) {
    }
    if (!P->closing()) std::_Exit(93);
    throw Closing{};
  });
  std::exit(status);
}

TEST_F(QtPlatformEnds, QuitInsideAModalWindowUnwindsAndEndsWithItsStatus) {
  EXPECT_EXIT(quitInsideModalWindow(), ::testing::ExitedWithCode(7), "");
}

TEST_F(QtPlatformEnds, QuitBeforeTheEventLoopEndsWithoutEnteringIt) {
  EXPECT_EXIT(std::exit(P->run([] { P->quit(5); })), ::testing::ExitedWithCode(5), "");
}

TEST_F(QtPlatformEnds, QuitFromATimerEndsTheEventLoop) {
  auto body = [] {
    auto timer = P->createTimer("tmrRUAR", 1);
    timer->onTick = [] { P->quit(3); };
    std::exit(P->run([&] { timer->start(); }));
  };
  EXPECT_EXIT(body(), ::testing::ExitedWithCode(3), "");
}

TEST_F(QtPlatformEnds, ClosingTheMainWindowWithoutAHandlerEndsTheProgram) {
  auto body = [] {
    platform::WindowDesign design;
    design.kind = WindowKind::Main;
    auto main = P->createWindow(design, nullptr);
    std::exit(P->run([&] {
      main->show();
      P->pumpEvents();
      main->close();
    }));
  };
  EXPECT_EXIT(body(), ::testing::ExitedWithCode(0), "");
}

TEST_F(QtPlatformEnds, AFailingHandlerEndsTheProgramInsteadOfUnwindingThroughQt) {
  auto body = [] {
    auto timer = P->createTimer("tmrRETURN", 1);
    timer->onTick = [] { throw std::runtime_error("lure lost in the code"); };
    std::exit(P->run([&] { timer->start(); }));
  };
  EXPECT_EXIT(body(), ::testing::ExitedWithCode(1), "lure lost in the code");
}

// A ranking folder where no lock file can be made (here: none at all).
const std::string kNoRankingLock = "/nonexistent-tomiro-folder/tomiro.lock";

// Where the ranking's folder takes no lock, one game per player: the lock
// lies in the player's runtime folder, or without one in the temporary
// folder under the player's user id. A lock held
// by a running copy of the same player refuses; one left by a copy that died
// is taken over; another player's lock, or the one name all players used to
// share, does not count.
struct LockPlace {
  const char* what;
  bool runtime;  // XDG_RUNTIME_DIR set to a folder of the player's
};
const LockPlace kLockPlaces[] = {{"runtime folder", true}, {"temporary folder", false}};

// Sets up the player's folders in `dir`; returns where the game's lock goes.
QString preparePlayer(const QTemporaryDir& dir, bool runtime) {
  const QString temp = dir.filePath("tmp"), run = dir.filePath("run");
  QDir().mkpath(temp);
  QDir().mkpath(run);
  QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("TMPDIR", temp.toLocal8Bit());
  if (runtime) {
    qputenv("XDG_RUNTIME_DIR", run.toLocal8Bit());
    return QDir(run).filePath("tomiro.lock");
  }
  qunsetenv("XDG_RUNTIME_DIR");
  return QDir(temp).filePath(QStringLiteral("tomiro-%1.lock").arg(::geteuid()));
}

TEST_F(QtPlatformEnds, OneGameAtATimeForEachPlayer) {
  for (const LockPlace& place : kLockPlaces) {
    SCOPED_TRACE(place.what);
    auto refused = [&place] {
      QTemporaryDir dir;
      QLockFile running(preparePlayer(dir, place.runtime));
      if (!running.tryLock(0)) std::_Exit(90);
      std::exit(P->ask(platform::SingleInstance{kNoRankingLock}) ? 1 : 0);
    };
    EXPECT_EXIT(refused(), ::testing::ExitedWithCode(0), "");

    auto otherPlayers = [&place] {
      QTemporaryDir dir;
      const QString mine = preparePlayer(dir, place.runtime);
      const QString temp = dir.filePath("tmp");
      QLockFile shared(QDir(temp).filePath("tomiro.lock"));
      QLockFile other(QDir(temp).filePath(QStringLiteral("tomiro-%1.lock").arg(::geteuid() + 1)));
      if (!shared.tryLock(0) || !other.tryLock(0)) std::_Exit(90);
      if (!P->ask(platform::SingleInstance{kNoRankingLock})) std::_Exit(1);
      std::exit(QFile::exists(mine) ? 0 : 2);
    };
    EXPECT_EXIT(otherPlayers(), ::testing::ExitedWithCode(0), "");

    auto takenOver = [&place] {
      QTemporaryDir dir;
      const QString path = preparePlayer(dir, place.runtime);
      const pid_t crashed = ::fork();
      if (crashed == 0) {
        QLockFile lock(path);
        ::_exit(lock.tryLock(0) ? 0 : 1);  // dies holding it
      }
      int status = 0;
      ::waitpid(crashed, &status, 0);
      if (!QFile::exists(path)) std::_Exit(90);
      std::exit(P->ask(platform::SingleInstance{kNoRankingLock}) ? 0 : 1);
    };
    EXPECT_EXIT(takenOver(), ::testing::ExitedWithCode(0), "");
  }
}

// The lock beside the ranking counts whatever the environment: a copy with
// another runtime or temporary folder is refused all the same; a free one
// is taken there, and nothing goes to the player's own lock.
TEST_F(QtPlatformEnds, OneGameAtATimeForEachRankingWhateverTheEnvironment) {
  for (const LockPlace& place : kLockPlaces) {
    SCOPED_TRACE(place.what);
    auto refused = [&place] {
      QTemporaryDir dir, ranking;
      preparePlayer(dir, place.runtime);
      QLockFile running(ranking.filePath("tomiro.lock"));
      if (!running.tryLock(0)) std::_Exit(90);
      std::exit(P->ask(platform::SingleInstance{ranking.filePath("tomiro.lock").toStdString()}) ? 1 : 0);
    };
    EXPECT_EXIT(refused(), ::testing::ExitedWithCode(0), "");

    auto taken = [&place] {
      QTemporaryDir dir, ranking;
      const QString own = preparePlayer(dir, place.runtime);
      QLockFile elsewhere(own);  // a copy playing against another ranking
      if (!elsewhere.tryLock(0)) std::_Exit(90);
      if (!P->ask(platform::SingleInstance{ranking.filePath("tomiro.lock").toStdString()})) std::_Exit(1);
      std::exit(QFile::exists(ranking.filePath("tomiro.lock")) ? 0 : 2);
    };
    EXPECT_EXIT(taken(), ::testing::ExitedWithCode(0), "");
  }
}

// The ranking of an installed game: the player's data folder, by the XDG rules.
TEST_F(QtPlatformEnds, ThePlayersDataFolderFollowsXdgDataHomeAndHome) {
  auto body = [] {
    qputenv("HOME", "/home/player");
    qputenv("XDG_DATA_HOME", "/data/player");
    if (P->ask(platform::DataFolder{}) != "/data/player/tomiro/") std::_Exit(1);
    qunsetenv("XDG_DATA_HOME");
    if (P->ask(platform::DataFolder{}) != "/home/player/.local/share/tomiro/") std::_Exit(2);
    qputenv("XDG_DATA_HOME", "relative/data");  // to be ignored
    if (P->ask(platform::DataFolder{}) != "/home/player/.local/share/tomiro/") std::_Exit(3);
    std::exit(0);
  };
  EXPECT_EXIT(body(), ::testing::ExitedWithCode(0), "");
}

// A private sound server with a null sink: what the game plays can be
// recorded from the sink's monitor.
int quietly(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start(program, arguments);
  if (!process.waitForFinished(10000)) return -1;
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

[[noreturn]] void playIntoNullSink() {
  QTemporaryDir runtime;
  qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  qunsetenv("PULSE_SERVER");
  if (quietly("pulseaudio", {"--daemonize=yes", "--exit-idle-time=-1", "-n",
                                       "--load=module-null-sink sink_name=nullsink",
                                       "--load=module-native-protocol-unix"}) != 0)
    std::_Exit(90);
  bool up = false;
  for (int i = 0; i < 100 && !up; ++i) {
    up = quietly("pactl", {"info"}) == 0;
    if (!up) QThread::msleep(100);
  }
  if (!up) std::_Exit(91);

  QProcess recorder;
  recorder.start("parec", {"-d", "nullsink.monitor", "--format=s16le", "--rate=44100",
                           "--channels=1"});
  if (!recorder.waitForStarted(5000)) std::_Exit(92);
  // Counts loud samples over a stretch of pumping.
  auto loudSamples = [&recorder](int pumps) {
    QByteArray heard;
    for (int i = 0; i < pumps; ++i) {
      P->sleep(10);
      P->pumpEvents();
      heard += recorder.readAllStandardOutput();
    }
    int loud = 0;
    for (qsizetype i = 0; i + 1 < heard.size(); i += 2) {
      const auto sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(heard[i]) |
                                                    (static_cast<std::uint8_t>(heard[i + 1]) << 8));
      if (sample > 3000 || sample < -3000) ++loud;
    }
    return loud;
  };

  platform::Audio& audio = P->audio();
  if (!audio.prepare(902, squareWave(11025))) std::_Exit(93);
  loudSamples(50);  // the effect loads
  audio.play(902, true);
  int playing = 0;
  for (int round = 0; round < 10 && playing < 4410; ++round) playing += loudSamples(50);
  audio.stop();
  loudSamples(50);  // what was under way fades out
  const int stopped = loudSamples(100);
  recorder.kill();
  recorder.waitForFinished(2000);
  quietly("pulseaudio", {"--kill"});
  std::fprintf(stderr, "loud samples while playing %d, after stop %d\n", playing, stopped);
  std::_Exit(playing >= 4410 && stopped < 100 ? 0 : 1);
}

// The kept settings in a settings folder of the test's own, in a process of
// its own (Qt reads where the folder is once). `damage` puts a file no
// settings reader takes, or a folder, where the file belongs.
enum class Damage { None, Text, Folder };

[[noreturn]] void keepAndReadSettings(Damage damage) {
  QTemporaryDir dir;
  if (!dir.isValid()) std::_Exit(20);
  qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
  const QString file = dir.filePath(QStringLiteral("tomiro/tomiro.conf"));
  QDir().mkpath(dir.filePath(QStringLiteral("tomiro")));
  if (damage == Damage::Text) {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write("sound=off\nnot a setting\n") <= 0) std::_Exit(21);
  }
  if (damage == Damage::Folder && !QDir().mkpath(file)) std::_Exit(22);
  if (damage == Damage::None) {
    P->keepSetting("sound", "off");
    if (P->ask(platform::Setting{"sound"}) != std::optional<std::string>("off")) std::_Exit(23);
  } else if (P->ask(platform::Setting{"sound"}).has_value()) {
    std::_Exit(24);  // a damaged file gives the defaults
  }
  P->keepSetting("window", "framed");
  QSettings written(file, QSettings::IniFormat);
  if (written.status() != QSettings::NoError) std::_Exit(25);
  if (written.value(QStringLiteral("window")).toString() != QStringLiteral("framed")) std::_Exit(26);
  // The damaged file is kept aside, not lost.
  if (damage != Damage::None && !QFileInfo::exists(file + QStringLiteral(".damaged"))) std::_Exit(27);
  std::_Exit(0);
}

TEST_F(QtPlatformEnds, SettingsAreKeptAndReadInTheirOwnFile) {
  EXPECT_EXIT(keepAndReadSettings(Damage::None), ::testing::ExitedWithCode(0), "");
}

TEST_F(QtPlatformEnds, ADamagedSettingsFileGivesTheDefaultsALineAndIsKeptAside) {
  EXPECT_EXIT(keepAndReadSettings(Damage::Text), ::testing::ExitedWithCode(0),
              "tomiro: the settings file .*tomiro.conf is damaged; the defaults are used");
}

TEST_F(QtPlatformEnds, AnUnreadableSettingsFileGivesTheDefaultsALineAndIsKeptAside) {
  EXPECT_EXIT(keepAndReadSettings(Damage::Folder), ::testing::ExitedWithCode(0),
              "tomiro: the settings file .*tomiro.conf is unreadable; the defaults are used");
}

TEST_F(QtPlatformEnds, SoundsReallyComeOutAndStopWhenTold) {
  for (const char* tool : {"pulseaudio", "pactl", "parec"})
    if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " is not installed";
  EXPECT_EXIT(playIntoNullSink(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tomiro::qtp

int main(int argc, char** argv) {
  // Qt's own display without a screen; the real one is the end-to-end tests'.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  auto platform = tomiro::qtp::QtPlatform::create(argc, argv);
  tomiro::qtp::P = platform.get();
  return RUN_ALL_TESTS();
}
