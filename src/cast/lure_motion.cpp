// The lure in the water: the sinking, the slow retrieve with its bites, the
// fast reel-in, and the end of the cast when the lure is back at the bank.
#include "cast/lure_motion.h"

#include "bass/zones.h"
#include "cast/cast_control.h"
#include "flow/turn_cycle.h"
#include "record/record_window.h"
#include "scene/compose.h"
#include "shell/game.h"
#include "shell/sound_bank.h"

namespace tomiro::cast {

using platform::Rgb;
using platform::rgb;

namespace {

constexpr Rgb kBiteLine = rgb(255, 0, 255);
constexpr Rgb kReelLine = rgb(255, 255, 255);
// The bottom is looked for this far right of and below the lure's corner.
constexpr float kBottomProbe = 9;
constexpr float kRetrieveStep = 8;
constexpr float kRetrieveRise = 4;
constexpr float kReelStep = 24;
constexpr float kReelRise = 12;

void drawCurrentLure(Game& g) {
  const int n = g.st.LURE_NUM;
  if (n < 0 || n >= static_cast<int>(g.pics.imgR.size()) || !g.pics.imgR[n] || !g.pics.imgMR[n])
    return;
  scene::drawLure(g, g.st.LURE_X, g.st.LURE_Y);
}

// After a pump inside a tick: the lure is still in the water and nothing has
// ended the cast (a reel-in and a retrieve may run together and both reach
// the bank; the cast ends once), hooked a bass or locked the playfield.
bool castGoesOn(const Game& g) {
  const auto& s = g.st;
  return s.LURE_IN_WATER && !s.INPUT_LOCK && !s.BASS_HOOKED;
}

// Rises by `rise`, never above the surface.
void rise(Game& g, float rise) {
  g.st.LURE_Y += rise;
  if (g.st.LURE_Y > 0) g.st.LURE_Y = 0;
}

// Steps left by `step` unless the playfield shows the bottom there; reads of
// rows under the command bar see the bar, so a deep lure is never blocked.
void stepTowardsBank(Game& g, float step) {
  if (g.f1.play.read(g.st.LURE_X - step, g.st.LURE_Y) != bass::kBottom) g.st.LURE_X -= step;
}

}  // namespace

void onSinkTick(Game& g) {
  auto& s = g.st;
  if (s.BASS_HOOKED || s.REELING_IN || s.GAME_END) {
    g.f1.tmrDOWN->stop();
    return;
  }
  s.LURE_Y -= static_cast<float>(s.SINK_SPEED);
  // The stage still holds the last frame; the probe lies below that lure, so
  // the background picture decides.
  if (g.f1.back.read(s.LURE_X + kBottomProbe, s.LURE_Y - kBottomProbe) == bass::kBottom) {
    s.LURE_Y += static_cast<float>(s.SINK_SPEED);
    g.f1.tmrDOWN->stop();
    g.pump();
    s.LURE_ON_BOTTOM = true;
    return;
  }
  scene::composeFrame(g, 0);
  drawCurrentLure(g);
  scene::present(g);
}

void onRetrieveTick(Game& g) {
  auto& s = g.st;
  if (s.LURE_ON_BOTTOM) {
    // From the bottom the sinking runs beside the retrieve, so a lure that
    // sinks faster than it rises creeps along the bottom.
    s.LURE_ON_BOTTOM = false;
    g.f1.tmrDOWN->start();
    g.pump();
    if (!castGoesOn(g)) return;
  }
  stepTowardsBank(g, kRetrieveStep);
  if (s.LURE_X < kShoreLine) {
    g.f1.tmrRUAR->stop();
    g.pump();
    if (castGoesOn(g)) endCastAtBank(g);
    return;
  }
  rise(g, kRetrieveRise);
  scene::composeFrame(g, 0);
  drawCurrentLure(g);
  const Rgb zone = g.f1.water.read(s.LURE_X, s.LURE_Y);
  if (zone != bass::kZoneBackground) {
    g.f1.back.drawLine(131, 43, s.LURE_X, s.LURE_Y, kBiteLine);
    s.BITE_SEEN = true;
    takeClass(g, zone);
  }
  scene::present(g);
}

void onReelTick(Game& g) {
  auto& s = g.st;
  stepTowardsBank(g, kReelStep);
  if (s.LURE_X < kShoreLine) {
    g.f1.tmrRETURN->stop();
    g.pump();
    if (!castGoesOn(g)) return;
    shell::stopSound(g);
    endCastAtBank(g);
    return;
  }
  // The reel-in never reads the zone map: it shows no bite and takes no class.
  rise(g, kReelRise);
  scene::composeFrame(g, 5);
  drawCurrentLure(g);
  g.f1.back.drawLine(80, 136, s.LURE_X, s.LURE_Y, kReelLine);
  scene::present(g);
}

void endCastAtBank(Game& g) {
  auto& s = g.st;
  scene::composeFrame(g, 0);
  scene::present(g);
  if (g.pics.imgM[5]) g.f1.play.drawPicture(*g.pics.imgM[5], 0, 140);

  std::int16_t code = kLogNothing;
  if (s.BITE_SEEN) {
    s.BITE_SEEN = false;
    code = kLogBite;
  }
  if (g.form4) g.form4->SET_CAST_MSG(code);

  if (s.CAST_NUM >= 20)
    flow::runGameOver(g);
  else
    flow::SET_READY(g);
}

}  // namespace tomiro::cast
