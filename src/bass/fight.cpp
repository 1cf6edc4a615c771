// The fight ticks, the rise at the surface and drawing the bass in to the bank.
#include "bass/fight.h"

#include "bass/catch_window.h"
#include "bass/loss.h"
#include "core/frame.h"
#include "core/game.h"
#include "core/poses.h"
#include "core/sounds.h"
#include "flow/turn_cycle.h"
#include "zones/zones.h"

namespace tomiro::bass {
namespace {

// Every line of the fight starts at the fighting pose's rod tip.
constexpr poses::RodTip kTip = poses::kFightingTip;
// Left of this the bass is close enough to the bank to be landed.
constexpr float kLandingX = 150;
// Past this the bass has run off the playfield.
constexpr float kEscapeX = 800;
constexpr float kLandStep = 24;
constexpr float kRunStep = 24;
constexpr float kDiveStep = 12;
// The point this far below the bass's corner must be open water for a dive.
constexpr float kDiveProbe = 32;
constexpr int kRiseFrames = 6;

void endAtSurface(Game& g) {
  platform::Timer& fight = *g.f1.tmrBASS;
  fight.stop();
  g.pump();
  fight.setInterval(kFightStartInterval);
  g.pump();

  g.st.FIGHT_TICK = 0;
  g.st.BASS_W = 0;
  const SurfaceSprites s = surfaceSprites(g.st.BASS_CM);
  g.st.RIZE_Y = s.rizeY;
  g.st.RIZE_W = s.rizeW;
  g.st.RIZE_H = s.rizeH;
  g.st.GET_Y = s.getY;
  g.st.GET_W = s.getW;
  g.st.GET_H = s.getH;

  core::stopSound(g);
  g.f1.tmrRIZE->start();
  g.pump();
  g.st.BASS_RISING = true;
  core::playOnce(g, core::Sound::Thrashing);
}

void escape(Game& g) {
  core::stopSound(g);
  platform::Timer& fight = *g.f1.tmrBASS;
  fight.stop();
  g.pump();
  fight.setInterval(kFightStartInterval);
  g.pump();
  core::playOnce(g, core::Sound::Strike);
  // The loss is judged by the frame counter of this very tick.
  SET_LOST(g, g.st.FIGHT_TICK);
  g.st.FIGHT_TICK = 0;
  g.st.BASS_W = 0;
}

void drawFightFrame(Game& g, platform::Rgb lineColor) {
  core::composeFrame(g, poses::kFighting);
  const int frame = g.st.FIGHT_TICK;
  g.f1.back.drawSpriteScaled(*g.pics.imgM_BASS[frame], *g.pics.imgL_BASS[frame], g.st.LURE_X,
                             g.st.LURE_Y, g.st.BASS_W, g.st.BASS_H);
  g.f1.back.drawLine(kTip.x, kTip.y, g.st.LURE_X, g.st.LURE_Y, lineColor);
  core::present(g);
}

}  // namespace

int fightInterval(int bassCm) { return core::bassClass(bassCm).fightInterval; }

Pull pullFor(double r) {
  switch (static_cast<int>(5 * r) + 1) {
    case 1: return {kLineLightBlue, PullType::Up};
    case 3:
    case 5: return {kLineRed, PullType::Out};
    default: return {kLineYellow, PullType::InAndUp};
  }
}

SurfaceSprites surfaceSprites(int bassCm) { return core::bassClass(bassCm).surface; }

void onFightTick(Game& g) {
  platform::Timer& fight = *g.f1.tmrBASS;
  // The first tick of a fight is known by the starting interval.
  if (fight.interval() == kFightStartInterval) fight.setInterval(fightInterval(g.st.BASS_CM));

  if (++g.st.FIGHT_TICK > 3) g.st.FIGHT_TICK = 0;

  const Pull pull = pullFor(g.p.random());
  if (pull.type == PullType::Out) {
    g.st.LURE_X += kRunStep;
    // The stage still holds the previous frame, so its bottom shows there.
    if (g.f1.back.read(g.st.LURE_X, g.st.LURE_Y - kDiveProbe) != core::kBottom)
      g.st.LURE_Y -= kDiveStep;
  }

  if (g.st.LURE_X < kLandingX || g.st.LURE_Y >= 0) {
    endAtSurface(g);
    return;
  }
  if (g.st.LURE_X > kEscapeX) {
    escape(g);
    return;
  }
  drawFightFrame(g, pull.color);
  // A click served in this pump still pulls by the previous colour.
  g.pump();
  g.st.PULL_TYPE = pull.type;
}

void onRiseTick(Game& g) {
  platform::Timer& rise = *g.f1.tmrRIZE;
  if (rise.interval() != kRiseInterval) rise.setInterval(kRiseInterval);

  if (++g.st.RIZE_TICK >= kRiseFrames) {
    rise.stop();
    g.pump();
    rise.setInterval(kRiseStartInterval);
    g.pump();
    g.st.BASS_RISING = false;
    g.f1.tmrGET->start();
    g.pump();
    g.st.BASS_LANDED = true;
    g.st.RIZE_TICK = 0;
    return;
  }

  core::composeFrame(g, poses::kFighting);
  const int frame = g.st.RIZE_TICK % 2;
  g.f1.back.drawSpriteScaled(*g.pics.imgM_RIZE[frame], *g.pics.imgRIZE[frame], g.st.LURE_X,
                             g.st.RIZE_Y, g.st.RIZE_W, g.st.RIZE_H);
  g.f1.back.drawLine(kTip.x, kTip.y, g.st.LURE_X, 8, kLineMagenta);
  core::present(g);
}

void onLandTick(Game& g) {
  g.st.LURE_X -= kLandStep;
  if (g.st.LURE_X >= kShoreLine) {
    core::composeFrame(g, poses::kFighting);
    g.f1.back.drawSpriteScaled(*g.pics.imgM_GET, *g.pics.imgGET, g.st.LURE_X, g.st.GET_Y,
                               g.st.GET_W, g.st.GET_H);
    g.f1.back.drawLine(kTip.x, kTip.y, g.st.LURE_X, 4, kLineMagenta);
    core::present(g);
    return;
  }

  // The bass has reached the angler.
  g.f1.tmrGET->stop();
  g.pump();
  core::composeFrame(g, poses::kFighting);
  core::present(g);
  showCatchWindow(g);
  g.pump();
  flow::SET_GET_COUNT(g);
  flow::SET_INIT(g);
  g.pump();
  flow::endCast(g, [](Game& game) {
    zones::SET_BASS(game);  // the lake is stocked anew for the next cast
    flow::SET_READY(game);
  });
}

}  // namespace tomiro::bass
