// The bass search: markers over the five zones.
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

// Spends one search and shows the markers until the prompt is clicked.
void onSearchClick(Game& g);  // cmdSERCH

}  // namespace tomiro::bass
