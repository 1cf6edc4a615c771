// Start-up: the checks that refuse to run, the splash and the load sequence.
#pragma once

namespace tomiro {
class Game;
}

namespace tomiro::shell {

// Start-up: refuses a second copy, a display of 256 colours or fewer and a
// screen smaller than 800×600, else loads the main window.
void Main(Game& g);
// The load sequence of the main window, the splash shown through it.
void loadForm1(Game& g);

}  // namespace tomiro::shell
