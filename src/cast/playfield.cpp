// The playfield's two mouse handlers, the reel-in start and the strike.
#include "cast/playfield.h"

#include "cast/lure_motion.h"
#include "cast/swing.h"
#include "core/bass_classes.h"
#include "core/frame.h"
#include "core/game.h"
#include "core/palette.h"
#include "core/sounds.h"
#include "flow/turn_cycle.h"

namespace tomiro::cast {

using core::Sound;
using platform::MouseButton;

namespace {

constexpr platform::Rgb kStrikeLine = palette::kYellow;
constexpr platform::Rgb kReelLine = palette::kWhite;

// Pulls of a left press during the fight.
constexpr float kPullSide = 32;
constexpr float kPullUp = 12;

void startReelIn(Game& g) {
  auto& s = g.st;
  s.REELING_IN = true;
  core::composeFrame(g, poses::kReeling);
  core::drawLure(g, s.LURE_X, s.LURE_Y);
  g.f1.back.drawLine(poses::kReelingTip.x, poses::kReelingTip.y, s.LURE_X, s.LURE_Y, kReelLine);
  core::present(g);
  g.f1.tmrRETURN->start();
  g.pump();
  core::playLooped(g, Sound::LineRunning);
}

void strike(Game& g) {
  auto& s = g.st;
  s.REELING_IN = false;
  s.BASS_HOOKED = true;
  core::composeFrame(g, poses::kFighting);
  core::drawLure(g, s.LURE_X, s.LURE_Y);
  g.f1.back.drawLine(poses::kFightingTip.x, poses::kFightingTip.y, s.LURE_X, s.LURE_Y,
                     kStrikeLine);
  core::present(g);
  g.pump();
  core::playOnce(g, Sound::Strike);
  // A class taken by a retrieve stays until a fight ends, even across casts.
  if (s.BASS_W == 0) takeClass(g, g.f1.water.read(s.LURE_X, s.LURE_Y));
  g.f1.tmrBASS->start();
  g.pump();
  g.wait(kStrikePause);
  core::playLooped(g, Sound::Fight);
}

void pullHookedBass(Game& g) {
  auto& s = g.st;
  switch (s.PULL_TYPE) {
    case PullType::InAndUp:
      s.LURE_X -= kPullSide;
      s.LURE_Y += kPullUp;
      break;
    case PullType::Up:
      s.LURE_Y += kPullUp;
      break;
    case PullType::Out:
      s.LURE_X += kPullSide;
      break;
  }
}

// A press with the lure in the water: a left press starts the retrieve, a
// right press reels in or strikes.
void pressInWater(Game& g, bool left) {
  auto& s = g.st;
  if (left) {
    g.f1.tmrDOWN->stop();
    g.pump();
    // A retrieve tick in that pump may have ended the cast at the bank.
    if (!castGoesOn(g)) return;
    g.f1.tmrRUAR->start();
    g.pump();
    return;
  }
  if (s.CAST_ARMED) {
    s.CAST_ARMED = false;
    return;
  }
  g.f1.tmrRUAR->stop();
  g.pump();
  g.f1.tmrDOWN->stop();
  g.pump();
  if (g.f1.water.read(s.LURE_X, s.LURE_Y) == core::kNoBass)
    startReelIn(g);
  else
    strike(g);
}

// A press before the lure is in the water: a left press arms a swing, a
// right press releases the line of an armed one or cancels.
void pressBeforeWater(Game& g, bool left) {
  auto& s = g.st;
  if (left) {
    // The drop clears CAST_SWING while the swing routine still runs: a press
    // then must not arm a second swing inside the first (a cast too many).
    if (s.CAST_SWING || g.swingUnderWay) {
      s.EXTRA_PRESS = true;
    } else {
      s.CAST_SWING = true;
      s.CAST_ARMED = true;
    }
    return;
  }
  if (s.CAST_SWING && s.CAST_ARMED) {
    s.CAST_ARMED = false;
    s.LINE_RELEASE = true;
    flow::SET_CAST_COUNT(g);
    core::playOnce(g, Sound::Whoosh);
  } else if (!g.swingUnderWay) {
    // The cancel returns to the ready state only when no swing is under way:
    // nested in the swing it would put the ready prompt up over a cast that
    // goes on (and may still land its lure). A line released from a pending
    // swing counted the cast without a throw, so this may end the game.
    flow::endCast(g);
  }
}

}  // namespace

void onPlayfieldDown(Game& g, MouseButton button) {
  auto& s = g.st;
  if (s.REELING_IN || s.INPUT_LOCK || s.BASS_RISING || s.BASS_LANDED) return;
  if (button == MouseButton::Middle) return;
  const bool left = button == MouseButton::Left;

  if (s.BASS_HOOKED) {
    if (left) pullHookedBass(g);
    return;
  }
  if (s.LURE_IN_WATER)
    pressInWater(g, left);
  else
    pressBeforeWater(g, left);
}

void onPlayfieldUp(Game& g, MouseButton button) {
  auto& s = g.st;
  if (s.INPUT_LOCK || s.BASS_RISING || s.BASS_LANDED) return;
  if (s.BASS_HOOKED) return;
  const bool left = button == MouseButton::Left;

  if (s.LURE_IN_WATER) {
    if (left) {
      g.f1.tmrRUAR->stop();
      g.pump();
      if (!castGoesOn(g)) return;
      g.f1.tmrDOWN->start();
      g.pump();
      return;
    }
    if (s.CAST_ARMED) {
      s.CAST_ARMED = false;
      return;
    }
    if (s.REELING_IN) {
      s.REELING_IN = false;
      g.f1.tmrRETURN->stop();
      g.pump();
      if (!castGoesOn(g)) return;
      core::stopSound(g);
      g.f1.tmrDOWN->start();
      g.pump();
    }
    return;
  }

  if (left) {
    if (s.CAST_SWING && !s.EXTRA_PRESS) SET_CAST(g);
    return;
  }
  if (s.LINE_RELEASE) {
    s.LINE_RELEASE = false;
    core::stopSound(g);
  }
}

void connectPlayfield(Game& g) {
  g.f1.picP->onMouseDown = [&g](MouseButton b) { onPlayfieldDown(g, b); };
  g.f1.picP->onMouseUp = [&g](MouseButton b) { onPlayfieldUp(g, b); };
}

}  // namespace tomiro::cast
