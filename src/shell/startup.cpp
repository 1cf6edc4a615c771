// Start-up: the refusals, the splash, and the main window's load sequence.
#include "shell/startup.h"

#include "core/frame.h"
#include "core/game.h"
#include "core/palette.h"
#include "core/sounds.h"
#include "core/units.h"
#include "flow/prompt.h"
#include "help/help_window.h"
#include "record/ranking_file.h"
#include "record/record_window.h"
#include "scene/pictures.h"
#include "shell/main_window.h"
#include "zones/zones.h"

namespace tomiro::shell {

using platform::ControlKind;
using platform::Icon;

namespace {

constexpr const char* kWarningTitle = "警告！";
constexpr const char* kAlreadyRunning = "既に「BASS fishing in 富見湖」は起動しています！　　　　";
constexpr const char* kTooFewColours = "２５６色環境以下ではソフトを起動できません！　　　　";
constexpr const char* kScreenTooSmall = "画面サイズが 800×600 未満では起動できません！　　　　";

// A start-up refusal: the box, then the process ends at once.
void refuse(Game& g, const char* text) {
  g.p.messageBox(text, kWarningTitle, Icon::Critical);
  g.form7.reset();
  g.p.quit(1);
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

}  // namespace

void loadForm1(Game& g) {
  createForm1(g);
  MainWindow& f1 = g.f1;
  GameState& s = g.st;

  showSplash(g);
  // Decoded meanwhile where the platform can: the splash's second is idle.
  g.p.prefetchPictures(scene::Pictures::startupNames());
  g.wait(kSplashPause);
  g.pump();
  f1.form->setBackground(palette::kBlack);
  const platform::Size screen = g.p.screenSize();
  s.ORG_X = core::roundHalfEven((screen.w - 800) / 2.0);
  s.ORG_Y = core::roundHalfEven((screen.h - 550) / 2.0);
  f1.Command1->move(-70, -30);
  f1.picP->setGeometry({s.ORG_X, s.ORG_Y, 800, 600});
  f1.picBAR->setGeometry({s.ORG_X, s.ORG_Y + 514, 800, 86});
  g.pics.load(g.p);
  core::setPlaceBackground(g, 0);
  f1.back = scene::SceneSurface(f1.picBACK.get(), 240);
  f1.play = scene::SceneSurface(f1.picP->surface(), 240);
  f1.play.setCover(f1.picBAR, 514);
  f1.water = scene::SceneSurface(f1.picWATER.get(), 0);
  // The prompt and the bar belong to the play area and keep its pixels at
  // every density: scaled, the bar's last buttons would leave the bar. Their
  // texts keep their pixel sizes too (SET_FONT_SIZE), so they still fit.
  f1.chkCOMENT->setGeometry({300, 240 - 50, 297, 33});
  SET_FONT_SIZE(g);
  SET_FONT_F1(g);
  connectForm1(g);
  flow::SET_CMD_FALSE(g);
  s.INPUT_LOCK = true;
  f1.form->setEnabled(false);
  f1.form->show();
  g.pump();
  core::present(g);
  g.pump();
  for (platform::Control* c : {f1.cmdEXIT, f1.cmdHELP, f1.cmdSERCH, f1.cmdRUAR, f1.cmdPLACE,
                               f1.cmdING, f1.lblNUM, f1.lblGET, f1.lblCAST, f1.LabelGET})
    c->move(c->geometry().x, 4);
  g.pump();
  s.APP_PATH = g.p.programFolder();
  if (s.APP_PATH.empty() || s.APP_PATH.back() != '/') s.APP_PATH += '/';
  g.p.reseedFromClock();
  s.SERCH_NUM = kSearchesAtStart;
  s.SINK_SPEED = kSinkSpeeds[0];
  s.CAST_NUM = 0;
  s.PLACE_NUM = 0;
  zones::SET_BASS(g);
  record::LOAD_SCORE(g);
  core::LOAD_WAVE(g);
  g.pump();
  g.form4 = std::make_shared<record::RecordWindow>(g);
  g.form6 = std::make_shared<help::HelpWindow>(g);
  g.pump();
  s.INPUT_LOCK = true;
  f1.form->setEnabled(true);
  g.form7.reset();
  g.pump();
}

void Main(Game& g) {
  if (!g.p.acquireSingleInstance()) {
    refuse(g, kAlreadyRunning);
    return;
  }
  loadForm1(g);
  if (g.p.colorDepth() <= 8) {
    refuse(g, kTooFewColours);
    return;
  }
  const platform::Size screen = g.p.screenSize();
  if (screen.w < 800 || screen.h < 600) {
    refuse(g, kScreenTooSmall);
    return;
  }
  g.pump();
}

}  // namespace tomiro::shell
