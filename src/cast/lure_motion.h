// The lure in the water: sinking, slow retrieve with bites, fast reel-in and
// the end of the cast at the bank.
#pragma once

#include "platform/platform.h"

namespace tomiro {
class Game;
}

namespace tomiro::cast {

void onSinkTick(Game& g);      // tmrDOWN
void onRetrieveTick(Game& g);  // tmrRUAR
void onReelTick(Game& g);      // tmrRETURN
void endCastAtBank(Game& g);

// After a pump inside a handler of the lure in the water: the lure is still
// there and nothing has ended the cast (a reel-in and a retrieve may run
// together and both reach the bank; the cast ends once), hooked a bass or
// locked the playfield.
bool castGoesOn(const Game& g);

// Takes the size class of the bass from a zone-map colour: sets BASS_CM and,
// for the five zone colours, BASS_W and BASS_H. Any other colour but the
// zone-map background counts as the 30 cm class and leaves the size alone;
// the background (no bass) changes nothing.
void takeClass(Game& g, platform::Rgb zoneColor);

}  // namespace tomiro::cast
