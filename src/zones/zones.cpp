// Placing the five bass zones on the zone map.
#include "zones/zones.h"

#include "core/bass_classes.h"
#include "core/game.h"
#include "core/rules.h"
#include "core/units.h"

namespace tomiro::zones {
namespace {

// No zone reaches into the strip beside the angler: every left edge lies at or
// right of this, and xRange = 600 − width keeps the right edge at or left of
// x = 800.
constexpr int kZonesLeftEdge = 200;

constexpr std::array<std::array<SpotRule, 5>, 3> kStages{{
    // spot 0 (always the extra 50 cm), then spots 1 to 4
    {{{50, 552, 276, 24}, {30, 536, 88, 32}, {40, 544, 92, 28}, {40, 544, 272, 28},
      {50, 552, 96, 84}}},
    {{{50, 552, 276, 24}, {40, 544, 92, 28}, {40, 544, 272, 28}, {50, 552, 96, 84},
      {60, 560, 100, 140}}},
    {{{50, 552, 276, 24}, {50, 552, 96, 84}, {60, 560, 100, 140}, {60, 560, 160, 140},
      {70, 560, 100, 200}}},
}};

void placeSpot(Game& g, int index, const SpotRule& rule) {
  // x is drawn before y; nothing else may draw in between.
  const double rx = g.p.random();
  const std::int32_t x = core::roundHalfEven(rx * rule.xRange + kZonesLeftEdge);
  const double ry = g.p.random();
  const std::int32_t y = -core::roundHalfEven(ry * rule.yRange + rule.yMin);
  g.st.BASS_SPOT[index] = {x, y};
  const platform::Size size = zoneSize(rule.cm);
  g.f1.water.fillRect(x, y, x + size.w, y - size.h, zoneColor(rule.cm));
}

}  // namespace

int stageOf(int bigGet) {
  if (bigGet <= 0) return 0;
  if (bigGet < kBigGetTop) return 1;
  return 2;
}

const std::array<SpotRule, 5>& stageRules(int stage) {
  return kStages.at(static_cast<std::size_t>(stage));
}

platform::Rgb zoneColor(int cm) { return core::bassClass(cm).zoneColor; }

platform::Size zoneSize(int cm) { return core::bassClass(cm).zoneSize; }

void SET_BASS(Game& g) {
  g.p.reseedFromClock();

  platform::Surface& map = *g.f1.picWATER;
  map.setBackgroundPicture(nullptr);
  map.setBackgroundColor(core::kNoBass);
  map.clear();

  const auto& rules = stageRules(stageOf(g.st.BIG_GET));
  for (int spot = 1; spot <= 4; ++spot) placeSpot(g, spot, rules[spot]);
  // Painted last, so the extra 50 cm wins wherever it overlaps.
  placeSpot(g, 0, rules[0]);
}

}  // namespace tomiro::zones
