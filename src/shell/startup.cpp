// Start-up, the main window and its layout, the splash and farewell boxes and
// the exit sequence.
#include "shell/startup.h"

#include <algorithm>
#include <cmath>

#include "bass/fight.h"
#include "bass/search.h"
#include "bass/zones.h"
#include "cast/cast_control.h"
#include "cast/lure_motion.h"
#include "cast/lure_window.h"
#include "flow/command_bar.h"
#include "flow/turn_cycle.h"
#include "help/help_window.h"
#include "record/ranking_file.h"
#include "record/record_window.h"
#include "scene/compose.h"
#include "scene/pictures.h"
#include "shell/game.h"
#include "shell/sound_bank.h"

namespace tomiro::shell {

using platform::Align;
using platform::ControlKind;
using platform::ControlStyle;
using platform::Font;
using platform::Icon;
using platform::rgb;

namespace {

constexpr const char* kWarningTitle = "警告！";
constexpr const char* kAlreadyRunning = "既に「BASS fishing in 富見湖」は起動しています！　　　　";
constexpr const char* kTooFewColours = "２５６色環境以下ではソフトを起動できません！　　　　";
constexpr const char* kScreenTooSmall = "画面サイズが 800×600 未満では起動できません！　　　　";

constexpr platform::Rgb kBarFace = rgb(192, 192, 0);
constexpr platform::Rgb kWhite = rgb(255, 255, 255);
constexpr platform::Rgb kYellow = rgb(255, 255, 0);
constexpr platform::Rgb kMagenta = rgb(255, 0, 255);

// A start-up refusal: the box, then the process ends at once.
void refuse(Game& g, const char* text) {
  g.p.messageBox(text, kWarningTitle, Icon::Critical);
  g.form7.reset();
  g.p.quit(1);
}

ControlStyle style(std::optional<platform::Rgb> background, std::optional<platform::Rgb> foreground,
                   Font font = {}, Align align = Align::Left) {
  ControlStyle s;
  s.background = background;
  s.foreground = foreground;
  s.font = font;
  s.align = align;
  return s;
}

// The main window and its controls as designed; the load sequence places them.
void createForm1(Game& g) {
  MainWindow& f1 = g.f1;
  const platform::Size screen = g.p.screenSize();
  platform::WindowDesign design;
  design.name = "Form1";
  design.kind = platform::WindowKind::Main;
  design.title = "バス・フィッシング";
  design.clientSize = screen;
  design.background = rgb(0, 0, 0);
  f1.form = g.p.createWindow(design, nullptr);
  platform::Window& w = *f1.form;

  f1.picP = &w.add(ControlKind::SurfaceView, "picP", {0, 0, 800, 600},
                   style(rgb(192, 192, 255), std::nullopt));
  f1.picBAR = &w.add(ControlKind::Frame, "picBAR", {0, 514, 800, 86},
                     style(rgb(0, 0, 0), std::nullopt));
  f1.chkCOMENT = &w.add(ControlKind::ToggleButton, "chkCOMENT", {300, 190, 297, 33},
                        style(rgb(255, 0, 0), kYellow, Font{platform::kFaceProportional, 20, true},
                              Align::Center),
                        f1.picP);
  f1.chkCOMENT->setText("新規ゲーム？");
  f1.Command1 = &w.add(ControlKind::Button, "Command1", {-70, -30, 65, 25});

  auto barLabel = [&](const char* name, int left, int width, int height, const char* text,
                      platform::Rgb color, bool bold, Align align) {
    platform::Control& c =
        w.add(ControlKind::Label, name, {left, 4, width, height},
              style(std::nullopt, color,
                    Font{bold ? platform::kFaceProportional : "", bold ? 18 : 9, bold}, align),
              f1.picBAR);
    c.setText(text);
    return &c;
  };
  f1.lblCAST = barLabel("lblCAST", 8, 81, 25, "キャスト ： あと", kWhite, false, Align::Left);
  f1.lblNUM = barLabel("lblNUM", 88, 65, 25, "0 投", kYellow, true, Align::Center);
  f1.LabelGET = barLabel("LabelGET", 160, 33, 17, "GET ：", kWhite, false, Align::Left);
  f1.lblGET = barLabel("lblGET", 192, 65, 33, "0 匹", kMagenta, true, Align::Center);

  auto barButton = [&](const char* name, int left, int width, const char* text) {
    platform::Control& c = w.add(ControlKind::Button, name, {left, 4, width, 25},
                                 style(kBarFace, std::nullopt, Font{"", 9, false}, Align::Center),
                                 f1.picBAR);
    c.setText(text);
    return &c;
  };
  f1.cmdING = barButton("cmdING", 272, 89, "釣果");
  f1.cmdRUAR = barButton("cmdRUAR", 360, 89, "ルアー交換");
  f1.cmdPLACE = barButton("cmdPLACE", 448, 89, "場所移動");
  f1.cmdSERCH = barButton("cmdSERCH", 536, 89, "バス探査  0");
  f1.cmdHELP = barButton("cmdHELP", 624, 81, "ヘルプ");
  f1.cmdEXIT = barButton("cmdEXIT", 704, 81, "終了");

  f1.picBACK = g.p.createSurface({800, 600});
  f1.picBACK->setPen(1, 0);
  // Read back by exact colour only: one byte a pixel holds every colour it shows.
  f1.picWATER = g.p.createPaletteSurface(
      {800, 360}, {bass::kZoneBackground, bass::kZone30, bass::kZone40, bass::kZone50,
                   bass::kZone60, bass::kZone70});
  f1.picP->surface()->setPen(2, 0);
  f1.picP->surface()->setBackgroundColor(rgb(192, 192, 255));
  f1.picP->surface()->clear();

  f1.tmrGET = g.p.createTimer("tmrGET", 200);
  f1.tmrRIZE = g.p.createTimer("tmrRIZE", 100);
  f1.tmrRETURN = g.p.createTimer("tmrRETURN", 150);
  f1.tmrDOWN = g.p.createTimer("tmrDOWN", 200);
  f1.tmrBASS = g.p.createTimer("tmrBASS", 100);
  f1.tmrRUAR = g.p.createTimer("tmrRUAR", 200);
}

void connectForm1(Game& g) {
  MainWindow& f1 = g.f1;
  f1.form->onKeyDown = [&g](int key) {
    if (key == platform::kKeyEscape) g.f1.form->close();
  };
  f1.form->onCloseRequest = [&g] { exitSequence(g); };
  f1.cmdEXIT->onClick = [&g] {
    g.f1.Command1->setFocus();
    g.f1.form->close();
  };
  f1.cmdRUAR->onClick = [&g] { cast::onLureChangeClick(g); };
  f1.cmdSERCH->onClick = [&g] { bass::onSearchClick(g); };
  flow::connectCommandBar(g);
  cast::connectPlayfield(g);

  f1.tmrGET->onTick = [&g] { bass::onLandTick(g); };
  f1.tmrRIZE->onTick = [&g] { bass::onRiseTick(g); };
  f1.tmrRETURN->onTick = [&g] { cast::onReelTick(g); };
  f1.tmrDOWN->onTick = [&g] { cast::onSinkTick(g); };
  f1.tmrBASS->onTick = [&g] { bass::onFightTick(g); };
  f1.tmrRUAR->onTick = [&g] { cast::onRetrieveTick(g); };
}

void showSplash(Game& g) {
  platform::WindowDesign design;
  design.name = "Form7";
  design.kind = platform::WindowKind::Splash;
  design.clientSize = {300, 140};
  g.form7 = g.p.createWindow(design, nullptr);
  platform::Control& picture = g.form7->add(ControlKind::PictureBox, "Image1", {0, 0, 300, 140});
  picture.setPicture(scene::loadPicture(g.p, "form7/splash", {300, 140}));
  g.form7->setGeometry({0, 0, 300, 140});
  g.form7->centerOn(nullptr);
  g.form7->show();
  g.pump();
}

// Outer size of the largest window at 96 dpi: the record window's width,
// the help and catch windows' height.
constexpr platform::Size kLargestWindow{525, 449};

}  // namespace

std::int32_t roundHalfEven(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

double windowScale(const Game& g) {
  const int dpi = g.p.screenDpi() > 0 ? g.p.screenDpi() : 96;
  const platform::Size screen = g.p.screenSize();
  const double fit = std::min(static_cast<double>(screen.w) / kLargestWindow.w,
                              static_cast<double>(screen.h) / kLargestWindow.h);
  // The fonts keep their pixel sizes at any density, so a window that grows
  // less never clips its texts; one that shrank would.
  return std::max(1.0, std::min(dpi / 96.0, fit));
}

int dip(const Game& g, int v) { return roundHalfEven(static_cast<double>(v) * windowScale(g)); }

void SET_FONT_SIZE(Game& g) {
  const int dpi = g.p.screenDpi() > 0 ? g.p.screenDpi() : 96;
  const int t = roundHalfEven(1440.0 / dpi);
  auto scaled = [t](int n) { return static_cast<std::int16_t>(t * n / 15); };
  GameState& s = g.st;
  s.FONT_9 = scaled(9);
  s.FONT_10 = scaled(10);
  s.FONT_12 = scaled(12);
  s.FONT_14 = scaled(14);
  s.FONT_16 = scaled(16);
  s.FONT_18 = scaled(18);
  s.FONT_20 = scaled(20);
  s.FONT_22 = scaled(22);
  s.FONT_36 = scaled(36);
  s.FONT_48 = scaled(48);
}

void SET_FONT_F1(Game& g) {
  const GameState& s = g.st;
  MainWindow& f1 = g.f1;
  f1.form->setFont(Font{"", s.FONT_9, false});
  f1.chkCOMENT->setFont(Font{platform::kFaceProportional, s.FONT_20, true});
  for (platform::Control* c : {f1.lblCAST, f1.LabelGET}) c->setFont(Font{"", s.FONT_9, false});
  for (platform::Control* c : {f1.lblNUM, f1.lblGET})
    c->setFont(Font{platform::kFaceProportional, s.FONT_18, true});
  for (platform::Control* c :
       {f1.cmdING, f1.cmdRUAR, f1.cmdPLACE, f1.cmdSERCH, f1.cmdHELP, f1.cmdEXIT})
    c->setFont(Font{"", s.FONT_9, false});
}

void loadForm1(Game& g) {
  createForm1(g);
  MainWindow& f1 = g.f1;
  GameState& s = g.st;

  showSplash(g);                                         // 6
  // Decoded meanwhile where the platform can: the splash's second is idle.
  g.p.prefetchPictures(scene::Pictures::startupNames());
  g.wait(1000);                                          // 7
  g.pump();
  f1.form->setBackground(platform::rgb(0, 0, 0));        // 8
  const platform::Size screen = g.p.screenSize();        // 9
  s.ORG_X = roundHalfEven((screen.w - 800) / 2.0);
  s.ORG_Y = roundHalfEven((screen.h - 550) / 2.0);
  f1.Command1->move(-70, -30);                           // 10
  f1.picP->setGeometry({s.ORG_X, s.ORG_Y, 800, 600});    // 11
  f1.picBAR->setGeometry({s.ORG_X, s.ORG_Y + 514, 800, 86});
  g.pics.load(g.p);                                      // 12
  scene::setPlaceBackground(g, 0);
  f1.back = scene::SceneSurface(f1.picBACK.get(), 240);
  f1.play = scene::SceneSurface(f1.picP->surface(), 240);
  f1.play.setCover(f1.picBAR, 514);
  f1.water = scene::SceneSurface(f1.picWATER.get(), 0);
  // The prompt and the bar belong to the play area and keep its pixels at
  // every density: scaled, the bar's last buttons would leave the bar. Their
  // texts keep their pixel sizes too (SET_FONT_SIZE), so they still fit.
  f1.chkCOMENT->setGeometry({300, 240 - 50, 297, 33});  // 13
  SET_FONT_SIZE(g);                                      // 14
  SET_FONT_F1(g);
  connectForm1(g);
  flow::SET_CMD_FALSE(g);                                // 15
  s.INPUT_LOCK = true;
  f1.form->setEnabled(false);                            // 16
  f1.form->show();
  g.pump();
  scene::present(g);                                     // 17
  g.pump();
  for (platform::Control* c : {f1.cmdEXIT, f1.cmdHELP, f1.cmdSERCH, f1.cmdRUAR, f1.cmdPLACE,
                               f1.cmdING, f1.lblNUM, f1.lblGET, f1.lblCAST, f1.LabelGET})
    c->move(c->geometry().x, 4);                         // 18
  g.pump();
  s.APP_PATH = g.p.programFolder();                      // 19
  if (s.APP_PATH.empty() || s.APP_PATH.back() != '/') s.APP_PATH += '/';
  g.p.reseedFromClock();                                 // 20
  s.SERCH_NUM = 1;                                       // 21
  s.SINK_SPEED = 3;
  s.CAST_NUM = 0;
  s.PLACE_NUM = 0;
  bass::SET_BASS(g);                                     // 22
  record::LOAD_SCORE(g);                                 // 23
  LOAD_WAVE(g);
  g.pump();
  g.form4 = std::make_unique<record::RecordWindow>(g);   // 24
  g.form6 = std::make_unique<help::HelpWindow>(g);
  g.pump();
  s.INPUT_LOCK = true;                                   // 25
  f1.form->setEnabled(true);
  g.form7.reset();
  g.pump();
}

void Main(Game& g) {
  if (!g.p.acquireSingleInstance()) {  // 1
    refuse(g, kAlreadyRunning);
    return;
  }
  loadForm1(g);                       // 2
  if (g.p.colorDepth() <= 8) {        // 3
    refuse(g, kTooFewColours);
    return;
  }
  const platform::Size screen = g.p.screenSize();
  if (screen.w < 800 || screen.h < 600) {  // 4
    refuse(g, kScreenTooSmall);
    return;
  }
  g.pump();                           // 5
}

namespace {

void showFarewell(Game& g) {
  platform::WindowDesign design;
  design.name = "Form5";
  design.kind = platform::WindowKind::Dialog;
  design.clientSize = {dip(g, 305), dip(g, 92)};
  design.background = rgb(255, 0, 0);
  auto form5 = g.p.createWindow(design, g.f1.form.get());
  form5->setGeometry({g.st.ORG_X + 290, g.st.ORG_Y + 170, dip(g, 305), dip(g, 92)});
  platform::Control& label2 =
      form5->add(ControlKind::Label, "Label2", {8, 4, dip(g, 257), dip(g, 17)},
                 style(rgb(0, 0, 128), kWhite, Font{"", g.st.FONT_9, false}));
  label2.setText(" BASS fishing in TOMIRO  thanks again");
  platform::Control& icon = form5->add(ControlKind::PictureBox, "Image1", {30, 36, 32, 32});
  icon.setPicture(scene::loadPicture(g.p, "form5/Image1", {32, 32}));
  platform::Control& label1 =
      form5->add(ControlKind::Label, "Label1", {80, 32, dip(g, 193), dip(g, 25)},
                 style(std::nullopt, rgb(0, 0, 0), Font{"", g.st.FONT_10, false}, Align::Center));
  label1.setText("お疲れさま．．．終了します。");
  platform::Control& ok =
      form5->add(ControlKind::Button, "Command1", {80, 56, dip(g, 185), dip(g, 25)},
                 style(rgb(192, 192, 255), std::nullopt, Font{"", g.st.FONT_10, false},
                       Align::Center));
  ok.setText("OK");
  platform::Window* box = form5.get();
  ok.onClick = [box] { box->hide(); };
  form5->onActivate = [&ok] { ok.setFocus(); };
  form5->showModal();
}

}  // namespace

void exitSequence(Game& g) {
  // The farewell box is modal, but a second close request could still arrive
  // from the window system while it is open.
  if (g.exiting) return;
  g.exiting = true;
  flow::SET_OVER(g);   // 1
  g.pump();            // 2
  showFarewell(g);     // 3
  g.pump();            // 4
  g.form6.reset();     // 5
  g.form4.reset();
  releaseSounds(g);    // 6
  g.f1.form->hide();   // 7
  g.p.quit(0);
}

}  // namespace tomiro::shell
