// The playfield's two mouse handlers, the rod swing with its timing windows,
// the flight, the drop, the landing, the reel-in start and the strike.
#include "cast/cast_control.h"

#include <cmath>
#include <string>

#include "bass/zones.h"
#include "flow/command_bar.h"
#include "flow/turn_cycle.h"
#include "record/record_window.h"
#include "scene/compose.h"
#include "shell/game.h"
#include "shell/sound_bank.h"

namespace tomiro::cast {

using platform::MouseButton;
using platform::Rgb;
using platform::rgb;
using shell::Wave;

namespace {

constexpr Rgb kTrail = rgb(255, 255, 0);
constexpr Rgb kStrikeLine = rgb(255, 255, 0);
constexpr Rgb kReelLine = rgb(255, 255, 255);
constexpr double kDegToRad = 3.141592 / 180;
constexpr double kHalfGravity = 15;
constexpr double kFlightStep = 0.1;
constexpr double kDropStep = 0.2;
constexpr double kDropStart = 4;
constexpr int kSwingPause = 100;
constexpr int kFlightPause = 50;
constexpr int kStrikePause = 300;
// Beyond this a point cannot be a place on the playfield any more; it would
// overflow the pixel conversion.
constexpr double kSaneCoordinate = 1.0e6;

// Pulls of a left press during the fight, by PULL_TYPE.
constexpr float kPullSide = 32;
constexpr float kPullUp = 12;

struct ZoneClass {
  Rgb color;
  std::int16_t cm;
  std::int32_t w;
  std::int32_t h;
};
constexpr ZoneClass kZoneClasses[] = {
    {bass::kZone30, 30, 52, 23}, {bass::kZone40, 40, 56, 24}, {bass::kZone50, 50, 60, 25},
    {bass::kZone60, 60, 64, 26}, {bass::kZone70, 70, 64, 26},
};

// Failures of a cast's drawing and arithmetic are not reported where they
// happen; the first one is kept until the drop looks at it.
class Trouble {
 public:
  bool recorded() const { return !description_.empty(); }
  const std::string& description() const { return description_; }
  void record(std::string description) {
    if (!recorded()) description_ = std::move(description);
  }

 private:
  std::string description_;
};

// The game whose swing routine is running. A right press that finds no armed
// swing cancels to the ready state only when no swing is under way: nested in
// the routine it would put the ready prompt up over a cast that goes on (and
// may still land its lure), so it is ignored there.
const Game* swingUnderWay = nullptr;

class SwingUnderWay {
 public:
  explicit SwingUnderWay(const Game& g) : previous_(swingUnderWay) { swingUnderWay = &g; }
  ~SwingUnderWay() { swingUnderWay = previous_; }
  SwingUnderWay(const SwingUnderWay&) = delete;
  SwingUnderWay& operator=(const SwingUnderWay&) = delete;

 private:
  const Game* previous_;
};

// After a pump inside a handler of the lure in the water: the lure is still
// there and nothing has ended the cast, hooked a bass or locked the playfield.
bool castGoesOn(const Game& g) {
  const auto& s = g.st;
  return s.LURE_IN_WATER && !s.INPUT_LOCK && !s.BASS_HOOKED;
}

bool sane(double v) { return std::isfinite(v) && std::fabs(v) < kSaneCoordinate; }

// Draws angler pose k straight onto the playfield; a missing pose is a
// recorded failure and the step is skipped.
void drawPoseOnPlayfield(Game& g, int k, Trouble& trouble) {
  const auto& pose = g.pics.imgM[static_cast<std::size_t>(k)];
  if (!pose) {
    trouble.record("画像 imgM(" + std::to_string(k) + ") を描画できません。");
    return;
  }
  g.f1.play.drawPicture(*pose, 0, 140);
}

void drawStandingOnPlayfield(Game& g, Trouble& trouble) {
  const auto& foot = g.pics.imgFOOT[0];
  if (foot)
    g.f1.play.drawPicture(*foot, 41, 40);
  else
    trouble.record("画像 imgFOOT(0) を描画できません。");
  drawPoseOnPlayfield(g, 0, trouble);
}

void plotTrail(Game& g, double x, double y, Trouble& trouble) {
  if (!sane(x) || !sane(y)) {
    trouble.record("オーバーフローしました。");
    return;
  }
  g.f1.play.drawPoint(x, y, kTrail);
}

bool lureDrawable(const Game& g) {
  const int n = g.st.LURE_NUM;
  return n >= 0 && n < static_cast<int>(g.pics.imgR.size()) && g.pics.imgR[n] && g.pics.imgMR[n];
}

// The failures of a badly timed cast: caption, log code and whether the line
// release is cleared.
struct CastFailure {
  const char* caption;
  std::int16_t code;
  bool clearsLineRelease;
};
constexpr CastFailure kEarlyPress{flow::kPromptEarlyPress, kLogEarlyPress, true};
constexpr CastFailure kEarlyRelease{flow::kPromptEarlyRelease, kLogEarlyRelease, false};
constexpr CastFailure kLatePress{flow::kPromptLatePress, kLogLatePress, true};

void failCast(Game& g, const CastFailure& failure) {
  flow::showPrompt(g, failure.caption);
  g.st.INPUT_LOCK = true;
  if (failure.clearsLineRelease) g.st.LINE_RELEASE = false;
  if (g.form4) g.form4->SET_CAST_MSG(failure.code);
}

void clearSwingFlags(Game& g) {
  g.st.LINE_RELEASE = false;
  g.st.CAST_SWING = false;
  g.st.EXTRA_PRESS = false;
}

void startReelIn(Game& g) {
  auto& s = g.st;
  s.REELING_IN = true;
  scene::composeFrame(g, 5);
  if (lureDrawable(g)) scene::drawLure(g, s.LURE_X, s.LURE_Y);
  g.f1.back.drawLine(80, 136, s.LURE_X, s.LURE_Y, kReelLine);
  scene::present(g);
  g.f1.tmrRETURN->start();
  g.pump();
  shell::playLooped(g, Wave::W102);
}

void strike(Game& g) {
  auto& s = g.st;
  s.REELING_IN = false;
  s.BASS_HOOKED = true;
  scene::composeFrame(g, 18);
  if (lureDrawable(g)) scene::drawLure(g, s.LURE_X, s.LURE_Y);
  g.f1.back.drawLine(60, 125, s.LURE_X, s.LURE_Y, kStrikeLine);
  scene::present(g);
  g.pump();
  shell::playOnce(g, Wave::W104);
  // A class taken by a retrieve stays until a fight ends, even across casts.
  if (s.BASS_W == 0) takeClass(g, g.f1.water.read(s.LURE_X, s.LURE_Y));
  g.f1.tmrBASS->start();
  g.pump();
  g.wait(kStrikePause);
  shell::playLooped(g, Wave::W106);
}

void pullHookedBass(Game& g) {
  auto& s = g.st;
  switch (s.PULL_TYPE) {
    case 0:
      s.LURE_X -= kPullSide;
      s.LURE_Y += kPullUp;
      break;
    case 1:
      s.LURE_Y += kPullUp;
      break;
    case 2:
      s.LURE_X += kPullSide;
      break;
    default:
      break;
  }
}

}  // namespace

void takeClass(Game& g, Rgb zoneColor) {
  if (zoneColor == bass::kZoneBackground) return;
  for (const auto& zone : kZoneClasses) {
    if (zone.color == zoneColor) {
      g.st.BASS_CM = zone.cm;
      g.st.BASS_W = zone.w;
      g.st.BASS_H = zone.h;
      return;
    }
  }
  g.st.BASS_CM = 30;
}

void onPlayfieldDown(Game& g, MouseButton button) {
  auto& s = g.st;
  if (s.REELING_IN || s.INPUT_LOCK || s.BASS_RISING || s.BASS_LANDED) return;
  if (button == MouseButton::Middle) return;
  const bool left = button == MouseButton::Left;

  if (s.BASS_HOOKED) {
    if (left) pullHookedBass(g);
    return;
  }

  if (s.LURE_IN_WATER) {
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
    if (g.f1.water.read(s.LURE_X, s.LURE_Y) == bass::kZoneBackground)
      startReelIn(g);
    else
      strike(g);
    return;
  }

  if (left) {
    // The drop clears CAST_SWING while the swing routine still runs: a press
    // then must not arm a second swing inside the first (a cast too many).
    if (s.CAST_SWING || swingUnderWay == &g) {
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
    shell::playOnce(g, Wave::W101);
  } else if (swingUnderWay != &g) {
    // A line released from a pending swing counted the cast without a
    // throw; after the twentieth there is no ready state to return to.
    if (s.CAST_NUM >= 20)
      flow::runGameOver(g);
    else
      flow::SET_READY(g);
  }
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
      shell::stopSound(g);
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
    shell::stopSound(g);
  }
}

void SET_CAST(Game& g) {
  auto& s = g.st;
  const SwingUnderWay underWay(g);
  Trouble trouble;
  bool launched = false;
  double t = 0, x = 0, y = 0;
  double h = 0, v = 0, startX = 0, startY = 0;
  auto flightPoint = [&] {
    t += kFlightStep;
    x = h * t + startX;
    y = -kHalfGravity * t * t + v * t + startY;
    plotTrail(g, x, y, trouble);
  };

  // Back swing: a line released now is too early.
  for (int k = 1; k <= 8; ++k) {
    drawPoseOnPlayfield(g, k, trouble);
    g.wait(kSwingPause);
    if (s.LINE_RELEASE) {
      failCast(g, kEarlyPress);
      return;
    }
    g.pump();
  }

  // Forward swing: the frame at which the release is first seen fixes the
  // throw; once thrown, the button must stay down through the swing.
  for (int k = 9; k <= 17; ++k) {
    drawPoseOnPlayfield(g, k, trouble);
    g.wait(kSwingPause);
    if (launched) {
      flightPoint();
      g.pump();
      if (!s.LINE_RELEASE) {
        failCast(g, kEarlyRelease);
        return;
      }
    } else if (s.LINE_RELEASE) {
      launched = true;
      const LaunchRow& row = kLaunchTable[static_cast<std::size_t>(k - 9)];
      const double angle = row.angleDeg * kDegToRad;
      h = row.speed * std::cos(angle);
      v = row.speed * std::sin(angle);
      startX = row.startX;
      startY = row.startY;
    }
    g.pump();
  }

  drawStandingOnPlayfield(g, trouble);
  if (!launched) {
    if (!s.CAST_ARMED && s.LINE_RELEASE) {
      failCast(g, kLatePress);
      return;
    }
    // A swing without a throw; CAST_ARMED stays as it is. A line released
    // and let go at once still used a cast: after the twentieth the game ends.
    clearSwingFlags(g);
    if (s.CAST_NUM >= 20) flow::runGameOver(g);
    return;
  }

  // Flight: the lure follows its arc while the right button is held.
  g.pump();
  shell::playLooped(g, Wave::W102);
  bool released = false;
  while (y >= 0) {
    flightPoint();
    g.pump();
    if (!s.LINE_RELEASE) {
      released = true;
      break;
    }
    g.wait(kFlightPause);
  }
  if (!released) {
    landLure(g, x, true);
    clearSwingFlags(g);
    return;
  }

  // Drop: the line was let go; the lure falls straight down from there.
  const double xr = x, yr = y;
  t = 0;
  x = xr + kDropStart;
  clearSwingFlags(g);
  while (y >= 0) {
    t += kDropStep;
    y = yr - kDropStart - kHalfGravity * t * t;
    x = xr;
    if (trouble.recorded()) {
      g.p.messageBox(trouble.description(), "", platform::Icon::None);
      g.pump();
      g.p.messageBox(kTroubleText, kTroubleTitle, platform::Icon::Critical);
      return;
    }
    plotTrail(g, x, y, trouble);
    g.pump();
    g.wait(kFlightPause);
  }
  if (xr < kShoreLine) {
    failCast(g, kEarlyRelease);
    return;
  }
  landLure(g, x, false);
}

void landLure(Game& g, double x, bool afterFullFlight) {
  scene::composeFrame(g, 0);
  if (lureDrawable(g) && sane(x)) scene::drawLure(g, x, 0);
  scene::present(g);
  g.st.LURE_X = static_cast<float>(x);
  g.st.LURE_Y = 0;
  g.st.LURE_IN_WATER = true;
  if (afterFullFlight) shell::stopSound(g);
  g.f1.tmrDOWN->start();
  g.pump();
  shell::playOnce(g, Wave::W103);
}

void connectPlayfield(Game& g) {
  g.f1.picP->onMouseDown = [&g](MouseButton b) { onPlayfieldDown(g, b); };
  g.f1.picP->onMouseUp = [&g](MouseButton b) { onPlayfieldUp(g, b); };
}

}  // namespace tomiro::cast
