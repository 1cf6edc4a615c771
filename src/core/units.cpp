// Rounding, and the windows' growth with the screen's density.
#include "core/units.h"

#include <algorithm>
#include <cmath>

#include "core/game.h"

namespace tomiro::core {
namespace {

// Outer size of the largest window at 96 dpi: the record window's width,
// the help and catch windows' height.
constexpr platform::Size kLargestWindow{525, 449};

}  // namespace

std::int32_t roundHalfEven(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

double windowScale(const Game& g) {
  const int dpi = g.p.ask(platform::ScreenDpi{}) > 0 ? g.p.ask(platform::ScreenDpi{}) : 96;
  const platform::Size screen = g.p.ask(platform::ScreenSize{});
  const double fit = std::min(static_cast<double>(screen.w) / kLargestWindow.w,
                              static_cast<double>(screen.h) / kLargestWindow.h);
  // The fonts keep their pixel sizes at any density, so a window that grows
  // less never clips its texts; one that shrank would.
  return std::max(1.0, std::min(dpi / 96.0, fit));
}

int dip(const Game& g, int v) { return roundHalfEven(static_cast<double>(v) * windowScale(g)); }

}  // namespace tomiro::core
