// Start-up, the main window and its layout, the splash and farewell boxes and
// the exit sequence.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace tomiro {
class Game;
}

namespace tomiro::shell {

// Start-up: refuses a second copy, a display of 256 colours or fewer and a
// screen smaller than 800×600, else loads the main window.
void Main(Game& g);
void loadForm1(Game& g);
void SET_FONT_SIZE(Game& g);
void SET_FONT_F1(Game& g);
// The exit sequence (close request of the main window).
void exitSequence(Game& g);

// Rounds to the nearest integer, halves to even.
std::int32_t roundHalfEven(double v);
// How much the windows laid out at 96 dpi grow on this screen: with its
// density, never below their designed size, never beyond what the screen
// holds of the largest of them.
double windowScale(const Game& g);
// Density-independent size to pixels.
int dip(const Game& g, int v);

}  // namespace tomiro::shell
