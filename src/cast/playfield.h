// The playfield's two mouse handlers: the swing armed and thrown, the
// retrieve, the reel-in, the strike and the pulls of the fight.
#pragma once

#include "platform/platform.h"

namespace tomiro {
class Game;
}

namespace tomiro::cast {

void onPlayfieldDown(Game& g, platform::MouseButton button);
void onPlayfieldUp(Game& g, platform::MouseButton button);

// Wires the playfield handlers.
void connectPlayfield(Game& g);

}  // namespace tomiro::cast
