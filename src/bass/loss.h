// Losing the bass: the lure-loss rule, the prompt and the slack line.
#pragma once

#include <array>
#include <cstdint>

#include "platform/platform.h"

namespace tomiro {
class Game;
}

namespace tomiro::bass {

// Whether a bass of this class escaping on fight tick 0 … 3 takes the lure.
bool lureLostBy(int bassCm, int fightTick);

// Where the slack line ends (pixel x on the playfield): farther for bigger bass.
int slackLineEnd(int bassCm);
// Start, the two control points and the end of the slack line, in playfield
// pixels (origin top-left, y down).
using BezierPoints = std::array<platform::Point, 4>;
BezierPoints BEZ_PT(int bassCm);

// The escape: the angler alone, the prompt with the outcome, the log line,
// then the slack line.
void SET_LOST(Game& g, const std::int16_t& fightTick);
// Draws the slack line and, at its end, the lure or the snapped line, straight
// onto the playfield.
void DRAW_BEZIER(Game& g, const bool& lureLost);

}  // namespace tomiro::bass
