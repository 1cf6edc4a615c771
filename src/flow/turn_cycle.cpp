// The cycle of a cast and of a game.
#include "flow/turn_cycle.h"

#include <string>

#include "core/frame.h"
#include "core/game.h"
#include "core/sounds.h"
#include "flow/prompt.h"
#include "record/record_window.h"
#include "zones/zones.h"

namespace tomiro::flow {

void stopPlayTimers(Game& g) {
  MainWindow& f1 = g.f1;
  for (auto* timer : {f1.tmrGET.get(), f1.tmrRIZE.get(), f1.tmrRETURN.get(), f1.tmrDOWN.get(),
                      f1.tmrBASS.get(), f1.tmrRUAR.get()})
    timer->stop();
}

void SET_INIT(Game& g) {
  GameState& s = g.st;
  stopPlayTimers(g);
  g.f1.tmrBASS->setInterval(100);
  g.f1.tmrRIZE->setInterval(100);
  s.LINE_RELEASE = s.CAST_SWING = s.CAST_ARMED = s.EXTRA_PRESS = false;
  s.LURE_IN_WATER = s.REELING_IN = s.BASS_RISING = s.BASS_LANDED = false;
  s.PULL_TYPE = PullType::InAndUp;
  for (auto* c : {g.f1.cmdHELP, g.f1.cmdSERCH, g.f1.cmdRUAR, g.f1.cmdPLACE, g.f1.cmdING})
    c->setEnabled(false);
  s.BITE_SEEN = s.BASS_HOOKED = s.LURE_ON_BOTTOM = false;
  core::presentStandingAngler(g);
  // The playfield stays shut through this pump: most callers lock it again
  // as soon as this returns, and a click served here would start a swing
  // inside their return to the ready state (a cast counted behind the prompt).
  s.INPUT_LOCK = true;
  g.pump();
  s.INPUT_LOCK = false;
}

void SET_READY(Game& g) {
  g.wait(100);
  SET_INIT(g);
  showPrompt(g, Prompt::Casting);
  g.st.INPUT_LOCK = true;
  SET_CMD_TRUE(g);
}

void SET_OVER(Game& g) {
  core::stopSound(g);
  stopPlayTimers(g);
  g.f1.picBACK->clear();
  core::present(g);
  g.pump();
}

void SET_NEW_GAME(Game& g) {
  GameState& s = g.st;
  s.BASS_CM = s.GET_NUM = s.CAST_NUM = s.PLACE_NUM = s.LURE_NUM = 0;
  // No class is taken yet: a class left by the last game's retrieve would
  // hook a bass of BASS_CM 0 and land it at a few centimetres.
  s.BASS_W = s.BASS_H = 0;
  s.TOTAL_KG = 0;
  s.MAX_CM = 0;
  s.BIG_GET = 0;
  s.RANK_POS = 0;
  s.SINK_SPEED = 3;
  s.SERCH_NUM = 1;
  s.GAME_END = false;
  core::setPlaceBackground(g, s.PLACE_NUM);
  g.pump();
  showSearchCount(g);
  g.f1.lblNUM->setText(std::to_string(kCastsPerGame) + " 投");
  g.f1.lblGET->setText("0 匹");
  if (g.form4) g.form4->resetForNewGame();
  g.f1.tmrBASS->setInterval(100);
  g.f1.tmrRIZE->setInterval(100);
  zones::SET_BASS(g);
  g.pump();
}

void SET_CAST_COUNT(Game& g) {
  ++g.st.CAST_NUM;
  g.f1.lblNUM->setText(std::to_string(kCastsPerGame - g.st.CAST_NUM) + " 投");
  g.pump();
}

void SET_GET_COUNT(Game& g) {
  ++g.st.GET_NUM;
  g.f1.lblGET->setText(std::to_string(g.st.GET_NUM) + " 匹");
  g.pump();
}

void runGameOver(Game& g) {
  if (g.form4) g.form4->SET_GAME_OVER();
  g.pump();
  SET_OVER(g);
  showPrompt(g, Prompt::NewGame);
  g.st.INPUT_LOCK = true;
  SET_CMD_FALSE(g);
}

}  // namespace tomiro::flow
