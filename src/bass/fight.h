// The fight with a hooked bass, its rise at the surface and the landing.
#pragma once

namespace tomiro {
class Game;
}

namespace tomiro::bass {

void onFightTick(Game& g);  // tmrBASS
void onRiseTick(Game& g);   // tmrRIZE
void onLandTick(Game& g);   // tmrGET

}  // namespace tomiro::bass
