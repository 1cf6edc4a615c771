// The main window (Form1) as designed, and the wiring of its handlers.
#include "shell/main_window.h"

#include <vector>

#include "bass/fight.h"
#include "cast/lure_motion.h"
#include "cast/playfield.h"
#include "commands/command_bar.h"
#include "core/bass_classes.h"
#include "core/game.h"
#include "core/palette.h"
#include "core/units.h"
#include "shell/farewell.h"
#include "shell/style.h"

namespace tomiro::shell {

using platform::Align;
using platform::ControlKind;
using platform::Font;

void createForm1(Game& g) {
  MainWindow& f1 = g.f1;
  const platform::Size screen = g.p.screenSize();
  platform::WindowDesign design;
  design.name = "Form1";
  design.kind = platform::WindowKind::Main;
  design.title = "バス・フィッシング";
  design.clientSize = screen;
  design.background = palette::kBlack;
  f1.form = g.p.createWindow(design, nullptr);
  platform::Window& w = *f1.form;

  f1.picP = &w.add(ControlKind::SurfaceView, "picP", {0, 0, 800, 600},
                   style(palette::kLavender, std::nullopt));
  f1.picBAR = &w.add(ControlKind::Frame, "picBAR", {0, 514, 800, 86},
                     style(palette::kBlack, std::nullopt));
  f1.chkCOMENT = &w.add(ControlKind::ToggleButton, "chkCOMENT", {300, 190, 297, 33},
                        style(palette::kRed, palette::kYellow,
                              Font{platform::kFaceProportional, 20, true}, Align::Center),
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
  f1.lblCAST = barLabel("lblCAST", 8, 81, 25, "キャスト ： あと", palette::kWhite, false, Align::Left);
  f1.lblNUM = barLabel("lblNUM", 88, 65, 25, "0 投", palette::kYellow, true, Align::Center);
  f1.LabelGET = barLabel("LabelGET", 160, 33, 17, "GET ：", palette::kWhite, false, Align::Left);
  f1.lblGET = barLabel("lblGET", 192, 65, 33, "0 匹", palette::kMagenta, true, Align::Center);

  auto barButton = [&](const char* name, int left, int width, const char* text) {
    platform::Control& c =
        w.add(ControlKind::Button, name, {left, 4, width, 25},
              style(palette::kOlive, std::nullopt, Font{"", 9, false}, Align::Center), f1.picBAR);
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
  std::vector<platform::Rgb> zoneColors{core::kNoBass};
  for (const core::BassClass& c : core::kBassClasses) zoneColors.push_back(c.zoneColor);
  f1.picWATER = g.p.createPaletteSurface({800, 360}, zoneColors);
  f1.picP->surface()->setPen(2, 0);
  f1.picP->surface()->setBackgroundColor(palette::kLavender);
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
  commands::connectCommandBar(g);
  cast::connectPlayfield(g);

  f1.tmrGET->onTick = [&g] { bass::onLandTick(g); };
  f1.tmrRIZE->onTick = [&g] { bass::onRiseTick(g); };
  f1.tmrRETURN->onTick = [&g] { cast::onReelTick(g); };
  f1.tmrDOWN->onTick = [&g] { cast::onSinkTick(g); };
  f1.tmrBASS->onTick = [&g] { bass::onFightTick(g); };
  f1.tmrRUAR->onTick = [&g] { cast::onRetrieveTick(g); };
}

void SET_FONT_SIZE(Game& g) {
  const int dpi = g.p.screenDpi() > 0 ? g.p.screenDpi() : 96;
  const int t = core::roundHalfEven(1440.0 / dpi);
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

}  // namespace tomiro::shell
