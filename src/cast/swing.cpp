// The rod swing with its timing windows, the flight, the drop and the landing.
#include "cast/swing.h"

#include <cmath>
#include <string>

#include "core/frame.h"
#include "core/game.h"
#include "core/palette.h"
#include "core/sounds.h"
#include "flow/prompt.h"
#include "flow/turn_cycle.h"
#include "cast/lure_motion.h"
#include "record/record_window.h"

namespace tomiro::cast {

using core::Sound;
using flow::Prompt;

namespace {

constexpr platform::Rgb kTrail = palette::kYellow;
constexpr double kDegToRad = 3.141592 / 180;
constexpr double kHalfGravity = 15;
constexpr double kFlightStep = 0.1;
constexpr double kDropStep = 0.2;
constexpr double kDropStart = 4;
constexpr int kSwingPause = 100;
constexpr int kFlightPause = 50;
// Beyond this a point cannot be a place on the playfield any more; it would
// overflow the pixel conversion.
constexpr double kSaneCoordinate = 1.0e6;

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
  drawPoseOnPlayfield(g, poses::kStanding, trouble);
}

void plotTrail(Game& g, double x, double y, Trouble& trouble) {
  if (!sane(x) || !sane(y)) {
    trouble.record("オーバーフローしました。");
    return;
  }
  g.f1.play.drawPoint(x, y, kTrail);
}

// The failures of a badly timed cast: prompt, log and whether the line
// release is cleared.
struct CastFailure {
  Prompt prompt;
  CastResult result;
  bool clearsLineRelease;
};
constexpr CastFailure kEarlyPress{Prompt::EarlyPress, CastResult::EarlyPress, true};
constexpr CastFailure kEarlyRelease{Prompt::EarlyRelease, CastResult::EarlyRelease, false};
constexpr CastFailure kLatePress{Prompt::LatePress, CastResult::LatePress, true};

void failCast(Game& g, const CastFailure& failure) {
  flow::showPrompt(g, failure.prompt);
  g.st.INPUT_LOCK = true;
  if (failure.clearsLineRelease) g.st.LINE_RELEASE = false;
  if (g.form4) g.form4->SET_CAST_MSG(failure.result);
}

void clearSwingFlags(Game& g) {
  g.st.LINE_RELEASE = false;
  g.st.CAST_SWING = false;
  g.st.EXTRA_PRESS = false;
}

}  // namespace

void SET_CAST(Game& g) {
  auto& s = g.st;
  const UnderWay underWay(g.swingUnderWay);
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
  for (int k = poses::kBackSwingFirst; k <= poses::kBackSwingLast; ++k) {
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
  for (int k = poses::kForwardSwingFirst; k <= poses::kForwardSwingLast; ++k) {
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
      const LaunchRow& row = kLaunchTable[static_cast<std::size_t>(k - poses::kForwardSwingFirst)];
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
    // and let go at once still used a cast: after the last the game ends.
    clearSwingFlags(g);
    if (s.CAST_NUM >= kCastsPerGame) flow::runGameOver(g);
    return;
  }

  // Flight: the lure follows its arc while the right button is held.
  g.pump();
  core::playLooped(g, Sound::LineRunning);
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
  core::composeFrame(g, poses::kStanding);
  if (sane(x)) core::drawLure(g, x, 0);
  core::present(g);
  g.st.LURE_X = static_cast<float>(x);
  g.st.LURE_Y = 0;
  g.st.LURE_IN_WATER = true;
  if (afterFullFlight) core::stopSound(g);
  g.f1.tmrDOWN->start();
  g.pump();
  core::playOnce(g, Sound::Plop);
}

}  // namespace tomiro::cast
