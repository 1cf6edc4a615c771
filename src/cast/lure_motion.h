// The lure in the water: sinking, slow retrieve with bites, fast reel-in and
// the end of the cast at the bank.
#pragma once

namespace tomiro {
class Game;
}

namespace tomiro::cast {

void onSinkTick(Game& g);      // tmrDOWN
void onRetrieveTick(Game& g);  // tmrRUAR
void onReelTick(Game& g);      // tmrRETURN
void endCastAtBank(Game& g);

}  // namespace tomiro::cast
