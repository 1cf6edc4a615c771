// Start-up: the refusals, the splash, and the main window's load sequence.
#include "shell/startup.h"

#include "core/frame.h"
#include "core/game.h"
#include "core/layout.h"
#include "core/palette.h"
#include "core/sounds.h"
#include "core/units.h"
#include "flow/prompt.h"
#include "help/help_window.h"
#include "record/ranking_file.h"
#include "record/record_window.h"
#include "scene/pictures.h"
#include "shell/desk.h"
#include "shell/main_window.h"
#include "shell/main_window_layout.h"
#include "shell/splash_layout.h"
#include "zones/zones.h"

namespace tomiro::shell {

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
  g.form7 = core::buildWindow(g, kForm7Layout, nullptr);
  const platform::Size size = kForm7Layout.client;
  core::control(*g.form7, "Image1").setPicture(scene::loadPicture(g.p, "form7/splash", size));
  g.form7->setGeometry({0, 0, size.w, size.h});
  g.form7->centerOn(nullptr);
  g.form7->show();
  g.pump();
}

// The play area's surfaces at its corner, now that the screen placed it.
void placePlayArea(Game& g) {
  for (platform::Control* c : {g.f1.picP, g.f1.picBAR}) {
    const platform::Rect r = core::findDesign(kForm1Layout, c->name())->place;
    c->setGeometry({g.st.ORG_X + r.x, g.st.ORG_Y + r.y, r.w, r.h});
  }
}

}  // namespace

void loadForm1(Game& g) {
  createForm1(g);
  readDeskSettings(g);
  MainWindow& f1 = g.f1;
  GameState& s = g.st;

  showSplash(g);
  // Decoded meanwhile where the platform can: the splash's second is idle.
  g.p.prefetchPictures(scene::Pictures::startupNames());
  g.wait(kSplashPause);
  g.pump();
  f1.form->setBackground(palette::kBlack);
  const platform::Size screen = g.p.ask(platform::ScreenSize{});
  s.ORG_X = core::roundHalfEven((screen.w - 800) / 2.0);
  s.ORG_Y = core::roundHalfEven((screen.h - 550) / 2.0);
  placePlayArea(g);
  g.pics.load(g.p);
  core::setPlaceBackground(g, 0);
  f1.back = scene::SceneSurface(f1.picBACK.get(), 240);
  f1.play = scene::SceneSurface(f1.picP->surface(), 240);
  f1.play.setCover(f1.picBAR, core::findDesign(kForm1Layout, "picBAR")->place.y);
  f1.water = scene::SceneSurface(f1.picWATER.get(), 0);
  SET_FONT_SIZE(g);
  SET_FONT_F1(g);
  connectForm1(g);
  flow::SET_CMD_FALSE(g);
  s.INPUT_LOCK = true;
  f1.form->setEnabled(false);
  applyWindowMode(g);
  f1.form->show();
  g.pump();
  core::present(g);
  g.pump();
  // The bar stands in place (built there), shown before the files are read.
  g.pump();
  // APP_PATH and DATA_PATH were settled by Main, for the lock.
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
  // The lock lies beside the ranking, so the folders come first.
  record::settleRankingFolder(g);
  if (!g.p.ask(platform::SingleInstance{record::rankingLockPath(g)})) {
    refuse(g, kAlreadyRunning);
    return;
  }
  loadForm1(g);
  if (g.p.ask(platform::ColorDepth{}) <= 8) {
    refuse(g, kTooFewColours);
    return;
  }
  const platform::Size screen = g.p.ask(platform::ScreenSize{});
  if (screen.w < 800 || screen.h < 600) {
    refuse(g, kScreenTooSmall);
    return;
  }
  g.pump();
}

}  // namespace tomiro::shell
