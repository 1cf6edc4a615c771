// Rounding as the game does it, and the sizes of its windows on this screen.
#pragma once

#include <cstdint>

namespace tomiro {
class Game;
}

namespace tomiro::core {

// Rounds to the nearest integer, halves to even.
std::int32_t roundHalfEven(double v);
// How much the windows laid out at 96 dpi grow on this screen: with its
// density, never below their designed size, never beyond what the screen
// holds of the largest of them.
double windowScale(const Game& g);
// Density-independent size to pixels.
int dip(const Game& g, int v);

}  // namespace tomiro::core
