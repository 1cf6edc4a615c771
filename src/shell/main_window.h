// The main window (Form1): its controls as designed, its timers, its fonts at
// this screen's density, and the handlers every part of the game hangs on it.
#pragma once

namespace tomiro {
class Game;
}

namespace tomiro::shell {

// Creates Form1 with its controls, surfaces and timers, not yet shown.
void createForm1(Game& g);
// Wires the main window's keys, close request, bar, playfield and timers.
void connectForm1(Game& g);
void SET_FONT_SIZE(Game& g);
void SET_FONT_F1(Game& g);

}  // namespace tomiro::shell
