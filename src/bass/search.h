// The bass search display: a marker over each of the five zones.
#pragma once

#include "platform/platform.h"

namespace tomiro {
class Game;
}

namespace tomiro::bass {

// Marker picture index (imgFISH 1 to 4) of a class and its offset from the
// zone corner in scene units, which centres the 64×32 marker on the zone.
int markerOf(int cm);
platform::Point markerOffset(int marker);

// Shows the markers by the stage in force until the prompt is clicked.
void showSearch(Game& g);

}  // namespace tomiro::bass
