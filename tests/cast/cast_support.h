// Helpers for scripting casts on the simulation: swing timing, fixture
// backgrounds and zone maps, the record's log and the sounds heard.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "zones/zones.h"
#include "cast/lure_motion.h"
#include "cast/playfield.h"
#include "cast/swing.h"
#include "core/bass_classes.h"
#include "core/poses.h"
#include "core/rules.h"
#include "support/harness.h"
#include "core/frame.h"

namespace tomiro::casttest {

using platform::MouseButton;
using platform::Rgb;
using platform::rgb;
using testing::GameHarness;

inline constexpr const char* kPlayfield = "Form1.picP";
inline constexpr Rgb kWater = rgb(0, 192, 255);
inline constexpr Rgb kSky = rgb(160, 208, 255);

// One swing, timed from the left release that starts it: frame k of the
// swing is on screen from t0 + (k − 1)·100 to t0 + k·100, and flight point i
// of the flight after the swing is plotted at t0 + 1700 + (i − 1)·50.
struct Swing {
  GameHarness& h;
  std::int64_t t0;

  std::int64_t frameMiddle(int k) const {
    return t0 + (k - 1) * kSwingFramePause + kSwingFramePause / 2;
  }
  std::int64_t flightPoint(int i) const {
    return t0 + poses::kForwardSwingLast * kSwingFramePause + (i - 1) * kFlightPointPause;
  }
  // Halfway between flight points i − 1 and i: an event then is seen at point i.
  std::int64_t beforeFlightPoint(int i) const { return flightPoint(i) - 25; }

  void rightDown(std::int64_t t) const { h.sim.mouseDown(t, kPlayfield, MouseButton::Right); }
  void rightUp(std::int64_t t) const { h.sim.mouseUp(t, kPlayfield, MouseButton::Right); }
};

// Left press and release on the playfield at `at` (a click starts the swing).
inline Swing startSwing(GameHarness& h, std::int64_t at) {
  h.sim.click(at, kPlayfield, MouseButton::Left);
  return Swing{h, at};
}

// A new game with the angler standing ready to cast.
inline void readyToCast(GameHarness& h) {
  h.newGame();
  h.startCasting();
}

// Where a row of the launch table lands with the button held, as the table
// gives it.
struct RowLanding {
  int row;
  double x;
};
inline constexpr RowLanding kTableLandings[] = {
    {9, 155.6},  {10, 340.7}, {11, 575.6}, {12, 730.2}, {13, 642.7},
    {14, 499.7}, {15, 341.1}, {16, 230.4}, {17, 150.9},
};
inline double tableLanding(int row) {
  for (const auto& r : kTableLandings)
    if (r.row == row) return r.x;
  return NAN;
}

// A point of the arc of a launch-table row at flight time t.
struct ArcPoint {
  double x;
  double y;
};
inline ArcPoint arcPoint(int row, double t) {
  const auto& r = cast::kLaunchTable[static_cast<std::size_t>(row - 9)];
  const double a = r.angleDeg * kPi / 180;
  return {r.speed * std::cos(a) * t + r.startX,
          -kHalfGravity * t * t + r.speed * std::sin(a) * t + r.startY};
}

// A stage background of the classic shape with a bottom of our own: the bank
// rises from the water line at x = 73 to y = 14 at the left edge, and the
// first bottom pixel of column x lies at scene y = firstBottom(x) elsewhere.
inline platform::PictureRef makeBackground(sim::SimPlatform& p,
                                           const std::function<int(int x)>& firstBottom) {
  auto s = p.createSurface({800, 550});
  s->setBackgroundColor(kWater);
  s->clear();
  s->fillRect(0, 0, 800, 240, kSky);
  for (int x = 0; x < 800; ++x) {
    const int top = x < 73 ? 14 - 14 * x / 73 : firstBottom(x);
    const int row = 240 - top;
    if (row < 550) s->fillRect(x, row, 1, 550 - row, core::kBottom);
  }
  return p.inspection().snapshot(*s);
}

// Gives the stage that background and shows it with the standing angler.
inline void useBackground(GameHarness& h, platform::PictureRef background) {
  h.game.f1.picBACK->setBackgroundPicture(std::move(background));
  core::presentStandingAngler(h.game);
}

struct Zone {
  double x1, y1, x2, y2;
  Rgb color;
};
// Replaces the zone map by these zones on the background.
inline void paintZones(GameHarness& h, const std::vector<Zone>& zones) {
  h.game.f1.picWATER->setBackgroundColor(core::kNoBass);
  h.game.f1.picWATER->setBackgroundPicture(nullptr);
  h.game.f1.picWATER->clear();
  for (const Zone& z : zones) h.game.f1.water.fillRect(z.x1, z.y1, z.x2, z.y2, z.color);
}

// The lure lands at x at virtual time t (as at the end of a drop).
inline void landAt(GameHarness& h, std::int64_t t, double x) {
  h.sim.at(t, [&h, x] { cast::landLure(h.game, x, false); });
}

// The record's log lines, without their line ends.
inline std::vector<std::string> logLines(GameHarness& h) {
  std::vector<std::string> lines;
  auto* log = h.sim.control("Form4.lblMSG");
  if (!log) return lines;
  const std::string text = log->text();
  std::size_t from = 0;
  for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(text.substr(from, at - from));
  if (from < text.size()) lines.push_back(text.substr(from));
  return lines;
}

// The log line of cast n with this result text.
inline std::string logLine(int n, const std::string& text) {
  const std::string digits = "__" + std::to_string(n);
  return digits.substr(digits.size() - 2) + "． " + text;
}

// The sounds heard, as "play 101", "loop 102", "stop".
inline std::vector<std::string> soundsSince(GameHarness& h, std::size_t from) {
  std::vector<std::string> out;
  const auto& all = h.sim.sounds();
  for (std::size_t i = from; i < all.size(); ++i) {
    switch (all[i].op) {
      case sim::SimPlatform::SoundOp::Play:
        out.push_back("play " + std::to_string(all[i].slot));
        break;
      case sim::SimPlatform::SoundOp::Loop:
        out.push_back("loop " + std::to_string(all[i].slot));
        break;
      case sim::SimPlatform::SoundOp::Stop:
        out.push_back("stop");
        break;
    }
  }
  return out;
}

}  // namespace tomiro::casttest
