// The playfield's mouse handling and the rod swing with its timing windows,
// the flight, the drop and the landing of the lure; reel-in start and strike.
#pragma once

#include "platform/platform.h"

namespace tomiro {
class Game;
}

namespace tomiro::cast {

void onPlayfieldDown(Game& g, platform::MouseButton button);
void onPlayfieldUp(Game& g, platform::MouseButton button);
void SET_CAST(Game& g);

// Takes the size class of the bass from a zone-map colour: sets BASS_CM and,
// for the five zone colours, BASS_W and BASS_H.
void takeClass(Game& g, platform::Rgb zoneColor);

// Wires the playfield handlers.
void connectPlayfield(Game& g);

}  // namespace tomiro::cast
