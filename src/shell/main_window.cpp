// The main window (Form1) as designed, and the wiring of its handlers.
#include "shell/main_window.h"

#include <vector>

#include "bass/fight.h"
#include "cast/lure_motion.h"
#include "cast/playfield.h"
#include "commands/command_bar.h"
#include "core/bass_classes.h"
#include "core/game.h"
#include "core/layout.h"
#include "core/palette.h"
#include "core/rules.h"
#include "core/units.h"
#include "shell/desk.h"
#include "shell/farewell.h"
#include "shell/main_keys.h"
#include "shell/main_window_layout.h"

namespace tomiro::shell {

// Builds Form1 and keeps pointers to its controls, surfaces and timers. It must run before
// connectForm1, which dereferences them.
void createForm1(Game& g) {
  MainWindow& f1 = g.f1;
  f1.form = core::buildWindow(g, kForm1Layout, nullptr);
  platform::Window& w = *f1.form;
  f1.picP = &core::control(w, "picP");
  f1.picBAR = &core::control(w, "picBAR");
  f1.chkCOMENT = &core::control(w, "chkCOMENT");
  f1.Command1 = &core::control(w, "Command1");
  f1.lblCAST = &core::control(w, "lblCAST");
  f1.lblNUM = &core::control(w, "lblNUM");
  f1.LabelGET = &core::control(w, "LabelGET");
  f1.lblGET = &core::control(w, "lblGET");
  f1.cmdING = &core::control(w, "cmdING");
  f1.cmdRUAR = &core::control(w, "cmdRUAR");
  f1.cmdPLACE = &core::control(w, "cmdPLACE");
  f1.cmdSERCH = &core::control(w, "cmdSERCH");
  f1.cmdHELP = &core::control(w, "cmdHELP");
  f1.cmdEXIT = &core::control(w, "cmdEXIT");
  // lblMUTE and lblPAUSE start hidden; readDeskSettings, toggleSound and pauseCast show them when
  // needed.
  f1.lblMUTE = &core::control(w, "lblMUTE");
  f1.lblMUTE->setVisible(false);
  f1.lblPAUSE = &core::control(w, "lblPAUSE");
  f1.lblPAUSE->setVisible(false);

  f1.picBACK = g.p.createSurface({800, 600});
  f1.picBACK->setPen(1, 0);
  // Read back by exact colour only: one byte a pixel holds every colour it shows.
  std::vector<platform::Rgb> zoneColors{core::kNoBass};
  // Palette index 0 is core::kNoBass, followed by each bass class's zone colour in the order of
  // kBassClasses.
  for (const core::BassClass& c : core::kBassClasses) zoneColors.push_back(c.zoneColor);
  f1.picWATER = g.p.createPaletteSurface({800, 360}, zoneColors);
  f1.picP->surface()->setPen(2, 0);
  f1.picP->surface()->setBackgroundColor(palette::kLavender);
  f1.picP->surface()->clear();

  // The timers are created here with their intervals; their tick handlers are attached only in
  // connectForm1.
  f1.tmrGET = g.p.createTimer("tmrGET", kLandInterval);
  f1.tmrRIZE = g.p.createTimer("tmrRIZE", kRiseStartInterval);
  f1.tmrRETURN = g.p.createTimer("tmrRETURN", kReelInterval);
  f1.tmrDOWN = g.p.createTimer("tmrDOWN", kSinkInterval);
  f1.tmrBASS = g.p.createTimer("tmrBASS", kFightStartInterval);
  f1.tmrRUAR = g.p.createTimer("tmrRUAR", kRetrieveInterval);
}

void connectForm1(Game& g) {
  MainWindow& f1 = g.f1;
  f1.form->onKeyDown = [&g](int key) { onMainKeyDown(g, key); };
  f1.form->onKeyUp = [&g](int key) { onMainKeyUp(g, key); };
  // Esc (through onMainKeyDown) and cmdEXIT both close the window, so every way out reaches
  // exitSequence through this request.
  f1.form->onCloseRequest = [&g] { exitSequence(g); };
  f1.cmdEXIT->onClick = [&g] {
    g.f1.Command1->setFocus();
    g.f1.form->close();
  };
  commands::connectCommandBar(g);
  cast::connectPlayfield(g);
  // pauseCast does nothing unless castUnderWay, so losing activation outside a cast changes
  // nothing.
  f1.form->onDeactivate = [&g] { pauseCast(g); };

  f1.tmrGET->onTick = [&g] { bass::onLandTick(g); };
  f1.tmrRIZE->onTick = [&g] { bass::onRiseTick(g); };
  f1.tmrRETURN->onTick = [&g] { cast::onReelTick(g); };
  f1.tmrDOWN->onTick = [&g] { cast::onSinkTick(g); };
  f1.tmrBASS->onTick = [&g] { bass::onFightTick(g); };
  f1.tmrRUAR->onTick = [&g] { cast::onRetrieveTick(g); };
  // This must come last. guardControl wraps the handlers each control has at the moment it runs,
  // so a mouse or key handler set after this call would bypass the pause.
  guardWhilePaused(g);
}

void SET_FONT_SIZE(Game& g) {
  // A DPI of 0 or less falls back to 96. t is the number of twips per pixel, 1440 / dpi: 15 at 96
  // dpi and 12 at 120 dpi.
  const int dpi = g.p.ask(platform::ScreenDpi{}) > 0 ? g.p.ask(platform::ScreenDpi{}) : 96;
  const int t = core::roundHalfEven(1440.0 / dpi);
  // Sizes scale by t / 15 with integer division. At 96 dpi, 9 stays 9; at 120 dpi, 9 becomes 12 ×
  // 9 / 15 = 7; at 144 dpi (t = 10), 9 becomes 6.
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
  // The window's own font is set first, then applyFonts handles the controls from the same layout.
  g.f1.form->setFont(core::fontOf(g.st, kForm1Layout.font, kForm1Layout.face));
  core::applyFonts(g, *g.f1.form, kForm1Layout);
}

}  // namespace tomiro::shell
