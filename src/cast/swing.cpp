// The rod swing with its timing windows, the flight, the drop and the landing.
#include "cast/swing.h"

#include <cmath>
#include <string>

#include "core/frame.h"
#include "core/game.h"
#include "core/palette.h"
#include "core/rules.h"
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
constexpr double kDegToRad = kPi / 180;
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

// Draws angler pose k straight onto the playfield.
void drawPoseOnPlayfield(Game& g, int k) {
  g.f1.play.drawPicture(*g.pics.imgM[static_cast<std::size_t>(k)], poses::kAnglerCorner.x,
                         poses::kAnglerCorner.y);
}

void drawStandingOnPlayfield(Game& g) {
  g.f1.play.drawPicture(*g.pics.imgFOOT[0], poses::kStandingFeetCorner.x,
                         poses::kStandingFeetCorner.y);
  drawPoseOnPlayfield(g, poses::kStanding);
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

// The throw and its arc so far, from the launch to the last point plotted.
struct Flight {
  bool launched = false;
  double t = 0, x = 0, y = 0;
  double h = 0, v = 0, startX = 0, startY = 0;
  Trouble trouble;

  void launch(const LaunchRow& row) {
    launched = true;
    const double angle = row.angleDeg * kDegToRad;
    h = row.speed * std::cos(angle);
    v = row.speed * std::sin(angle);
    startX = row.startX;
    startY = row.startY;
  }

  void plotNextPoint(Game& g) {
    t += kFlightStep;
    x = h * t + startX;
    y = -kHalfGravity * t * t + v * t + startY;
    plotTrail(g, x, y, trouble);
  }
};

// Back swing: a line released now is too early. False once the cast failed.
bool backSwing(Game& g) {
  for (int k = poses::kBackSwingFirst; k <= poses::kBackSwingLast; ++k) {
    drawPoseOnPlayfield(g, k);
    g.wait(kSwingFramePause);
    if (g.st.LINE_RELEASE) {
      failCast(g, kEarlyPress);
      return false;
    }
    g.pump();
  }
  return true;
}

// Forward swing: the frame at which the release is first seen fixes the
// throw; once thrown, the button must stay down through the swing. False
// once the cast failed.
bool forwardSwing(Game& g, const LaunchTable& table, Flight& flight) {
  for (int k = poses::kForwardSwingFirst; k <= poses::kForwardSwingLast; ++k) {
    drawPoseOnPlayfield(g, k);
    g.wait(kSwingFramePause);
    if (flight.launched) {
      flight.plotNextPoint(g);
      g.pump();
      if (!g.st.LINE_RELEASE) {
        failCast(g, kEarlyRelease);
        return false;
      }
    } else if (g.st.LINE_RELEASE) {
      flight.launch(table[static_cast<std::size_t>(k - poses::kForwardSwingFirst)]);
    }
    g.pump();
  }
  return true;
}

// The swing is over and nothing was thrown.
void endWithoutThrow(Game& g) {
  if (!g.st.CAST_ARMED && g.st.LINE_RELEASE) {
    failCast(g, kLatePress);
    return;
  }
  // CAST_ARMED stays as it is. A line released and let go at once still used
  // a cast, so this may end the game; otherwise the angler stands ready to
  // swing again.
  clearSwingFlags(g);
  flow::endCast(g, [](Game&) {});
}

// Flight: the lure follows its arc while the right button is held. True when
// the line was let go on the way, false once the lure has landed.
bool fly(Game& g, Flight& flight) {
  g.pump();
  core::playLooped(g, Sound::LineRunning);
  while (flight.y >= 0) {
    flight.plotNextPoint(g);
    g.pump();
    if (!g.st.LINE_RELEASE) return true;
    g.wait(kFlightPointPause);
  }
  landLure(g, flight.x, true);
  clearSwingFlags(g);
  return false;
}

// Drop: the line was let go; the lure falls straight down from there.
void drop(Game& g, Flight& flight) {
  const double xr = flight.x, yr = flight.y;
  double t = 0, x = xr + kDropStart, y = yr;
  clearSwingFlags(g);
  while (y >= 0) {
    t += kDropStep;
    y = yr - kDropStart - kHalfGravity * t * t;
    x = xr;
    if (flight.trouble.recorded()) {
      g.p.messageBox(flight.trouble.description(), "", platform::Icon::None);
      g.pump();
      g.p.messageBox(kTroubleText, kTroubleTitle, platform::Icon::Critical);
      return;
    }
    plotTrail(g, x, y, flight.trouble);
    g.pump();
    g.wait(kFlightPointPause);
  }
  if (xr < kShoreLine) {
    failCast(g, kEarlyRelease);
    return;
  }
  landLure(g, x, false);
}

}  // namespace

void SET_CAST(Game& g, const LaunchTable& table) {
  const UnderWay underWay(g.swingUnderWay);
  if (!backSwing(g)) return;
  Flight flight;
  if (!forwardSwing(g, table, flight)) return;
  drawStandingOnPlayfield(g);
  if (!flight.launched) {
    endWithoutThrow(g);
    return;
  }
  if (fly(g, flight)) drop(g, flight);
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
