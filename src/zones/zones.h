// The bass zones: five rectangles in class colours on the invisible zone map.
#pragma once

#include <array>

#include "platform/platform.h"

namespace tomiro {
class Game;
}

namespace tomiro::zones {

// How one spot is drawn: its class, and the corner x = round(r·xRange + 200),
// y = −round(r·yRange + yMin).
struct SpotRule {
  int cm = 0;
  int xRange = 0;
  int yRange = 0;
  int yMin = 0;
};

// The stock of the lake grows with the big catches: stage 0 before any,
// stage 1 from the first, stage 2 once BIG_GET has reached kBigGetTop.
int stageOf(int bigGet);
// Rules of spots 0 to 4 of a stage (index = spot).
const std::array<SpotRule, 5>& stageRules(int stage);

// Zone colour and size (width, height in scene units) of a class.
platform::Rgb zoneColor(int cm);
platform::Size zoneSize(int cm);

// Clears the zone map and places five new zones for the current BIG_GET,
// spots 1 to 4 first and spot 0 last (it covers the others). Never pumps.
void SET_BASS(Game& g);

}  // namespace tomiro::zones
