// Losing the bass: the lure-loss rule, the prompt and the slack line.
#pragma once

#include <cstdint>

namespace tomiro {
class Game;
}

namespace tomiro::bass {

void SET_LOST(Game& g, const std::int16_t& fightTick);
void DRAW_BEZIER(Game& g, const bool& lureLost);
// Whether a bass of this class escaping on this fight tick takes the lure.
bool lureLostBy(int bassCm, int fightTick);

}  // namespace tomiro::bass
