// The rod swing with its timing windows, the flight, the drop and the landing
// of the lure.
#pragma once

#include <array>

#include "core/poses.h"

namespace tomiro {
class Game;
}

namespace tomiro::cast {

// One row of the launch table: the forward-swing frame at which the right
// press is first seen fixes the throw; the start point is that pose's rod tip.
struct LaunchRow {
  int frame;
  double angleDeg;
  double speed;
  double startX;
  double startY;
};
using LaunchTable = std::array<LaunchRow, 9>;
inline constexpr LaunchTable kLaunchTable = [] {
  constexpr double angleDeg[9] = {45, 40, 35, 30, 25, 20, 15, 10, 5};
  constexpr double speed[9] = {50, 80, 110, 130, 120, 100, 70, 40, 10};
  LaunchTable rows{};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const poses::RodTip tip = poses::kForwardSwingTips[i];
    rows[i] = {poses::kForwardSwingFirst + static_cast<int>(i), angleDeg[i], speed[i], tip.x,
               tip.y};
  }
  return rows;
}();

// Shown after the description of a failure that broke a cast's drawing or
// arithmetic.
inline constexpr const char* kTroubleText = "トラブルのため、終了して下さい！　　　　";
inline constexpr const char* kTroubleTitle = "警告！";

// The swing, the flight and the landing; runs inside the left release and
// pumps events at fixed points, so the playfield's handlers run nested inside
// it. The throws come from `table`: the game's own, or a test's.
void SET_CAST(Game& g, const LaunchTable& table = kLaunchTable);
// The lure comes down at x: a fresh frame with the lure on the surface, and
// the sinking starts. After a full flight the flight's sound is stopped first.
void landLure(Game& g, double x, bool afterFullFlight);

}  // namespace tomiro::cast
