// The lure in the water: the sinking, the slow retrieve with its bites, the
// fast reel-in, and the end of the cast when the lure is back at the bank.
#include "cast/lure_motion.h"

#include "core/bass_classes.h"
#include "core/frame.h"
#include "core/game.h"
#include "core/palette.h"
#include "core/poses.h"
#include "core/rules.h"
#include "core/sounds.h"
#include "flow/turn_cycle.h"
#include "record/record_window.h"

namespace tomiro::cast {

using platform::Rgb;

namespace {

constexpr Rgb kBiteLine = palette::kMagenta;
constexpr Rgb kReelLine = palette::kWhite;
// The bottom is looked for this far right of and below the lure's corner.
constexpr float kBottomProbe = 9;
constexpr float kRetrieveStep = 8;
constexpr float kRetrieveRise = 4;
constexpr float kReelStep = 24;
constexpr float kReelRise = 12;

void drawCurrentLure(Game& g) { core::drawLure(g, g.st.LURE_X, g.st.LURE_Y); }

// Rises by `rise`, never above the surface.
void rise(Game& g, float rise) {
  g.st.LURE_Y += rise;
  if (g.st.LURE_Y > 0) g.st.LURE_Y = 0;
}

// Steps left by `step` unless the playfield shows the bottom there; reads of
// rows under the command bar see the bar, so a deep lure is never blocked.
void stepTowardsBank(Game& g, float step) {
  if (g.f1.play.read(g.st.LURE_X - step, g.st.LURE_Y) != core::kBottom) g.st.LURE_X -= step;
}

}  // namespace

bool castGoesOn(const Game& g) {
  const auto& s = g.st;
  return s.LURE_IN_WATER && !s.INPUT_LOCK && !s.BASS_HOOKED;
}

void takeClass(Game& g, Rgb zoneColor) {
  if (zoneColor == core::kNoBass) return;
  if (const core::BassClass* c = core::classOfZone(zoneColor)) {
    g.st.BASS_CM = static_cast<std::int16_t>(c->cm);
    g.st.BASS_W = c->hookedSize.w;
    g.st.BASS_H = c->hookedSize.h;
    return;
  }
  // Any other colour on the map counts as the smallest class.
  g.st.BASS_CM = static_cast<std::int16_t>(core::kBassClasses.front().cm);
}

void onSinkTick(Game& g) {
  auto& s = g.st;
  if (s.BASS_HOOKED || s.REELING_IN || s.GAME_END) {
    g.f1.tmrDOWN->stop();
    return;
  }
  s.LURE_Y -= static_cast<float>(s.SINK_SPEED);
  // The stage still holds the last frame; the probe lies below that lure, so
  // the background picture decides.
  if (g.f1.back.read(s.LURE_X + kBottomProbe, s.LURE_Y - kBottomProbe) == core::kBottom) {
    s.LURE_Y += static_cast<float>(s.SINK_SPEED);
    g.f1.tmrDOWN->stop();
    g.pump();
    s.LURE_ON_BOTTOM = true;
    return;
  }
  core::composeFrame(g, poses::kStanding);
  drawCurrentLure(g);
  core::present(g);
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
  core::composeFrame(g, poses::kStanding);
  drawCurrentLure(g);
  const Rgb zone = g.f1.water.read(s.LURE_X, s.LURE_Y);
  if (zone != core::kNoBass) {
    g.f1.back.drawLine(poses::kStandingTip.x, poses::kStandingTip.y, s.LURE_X, s.LURE_Y, kBiteLine);
    s.BITE_SEEN = true;
    takeClass(g, zone);
  }
  core::present(g);
}

void onReelTick(Game& g) {
  auto& s = g.st;
  stepTowardsBank(g, kReelStep);
  if (s.LURE_X < kShoreLine) {
    g.f1.tmrRETURN->stop();
    g.pump();
    if (!castGoesOn(g)) return;
    core::stopSound(g);
    endCastAtBank(g);
    return;
  }
  // The reel-in never reads the zone map: it shows no bite and takes no class.
  rise(g, kReelRise);
  core::composeFrame(g, poses::kReeling);
  drawCurrentLure(g);
  g.f1.back.drawLine(poses::kReelingTip.x, poses::kReelingTip.y, s.LURE_X, s.LURE_Y, kReelLine);
  core::present(g);
}

void endCastAtBank(Game& g) {
  auto& s = g.st;
  core::composeFrame(g, poses::kStanding);
  core::present(g);
  g.f1.play.drawPicture(*g.pics.imgM[poses::kReeling], poses::kAnglerCorner.x,
                         poses::kAnglerCorner.y);

  CastResult result = CastResult::Nothing;
  if (s.BITE_SEEN) {
    s.BITE_SEEN = false;
    result = CastResult::Bite;
  }
  if (g.form4) g.form4->SET_CAST_MSG(result);
  flow::endCast(g);
}

}  // namespace tomiro::cast
