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

void SET_INIT(Game& g) {
  GameState& s = g.st;
  g.f1.stopPlayTimers();
  g.f1.tmrBASS->setInterval(kFightStartInterval);
  g.f1.tmrRIZE->setInterval(kRiseStartInterval);
  s.LINE_RELEASE = s.CAST_SWING = s.CAST_ARMED = s.EXTRA_PRESS = false;
  s.LURE_IN_WATER = s.REELING_IN = s.BASS_RISING = s.BASS_LANDED = false;
  s.PULL_TYPE = PullType::InAndUp;
  SET_CMD_FALSE(g);
  s.BITE_SEEN = s.BASS_HOOKED = s.LURE_ON_BOTTOM = false;
  core::presentStandingAngler(g);
  // The playfield stays shut through this pump: most callers lock it again
  // as soon as this returns, and a click served here would start a swing
  // inside their return to the ready state (a cast counted behind the prompt).
  s.INPUT_LOCK = true;
  g.pump();
  s.INPUT_LOCK = false;
}

void showReady(Game& g, ReadyCaption caption) {
  if (caption == ReadyCaption::Casting)
    showPrompt(g, Prompt::Casting);
  else
    showPrompt(g);
  g.st.INPUT_LOCK = true;
  SET_CMD_TRUE(g);
}

void SET_READY(Game& g) {
  g.wait(kReadyPause);
  SET_INIT(g);
  showReady(g, ReadyCaption::Casting);
}

void SET_OVER(Game& g) {
  core::stopSound(g);
  g.f1.stopPlayTimers();
  core::presentBareStage(g);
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
  s.SINK_SPEED = kSinkSpeeds[0];
  s.SERCH_NUM = kSearchesAtStart;
  s.GAME_END = false;
  core::setPlaceBackground(g, s.PLACE_NUM);
  g.pump();
  showSearchCount(g);
  g.f1.lblNUM->setText(std::to_string(kCastsPerGame) + " 投");
  g.f1.lblGET->setText("0 匹");
  if (g.form4) g.form4->resetForNewGame();
  g.f1.tmrBASS->setInterval(kFightStartInterval);
  g.f1.tmrRIZE->setInterval(kRiseStartInterval);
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

bool lastCastMade(const Game& g) { return g.st.CAST_NUM >= kCastsPerGame; }

void endCast(Game& g, void (*next)(Game&)) {
  if (lastCastMade(g))
    runGameOver(g);
  else
    next(g);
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
