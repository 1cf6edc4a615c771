// The exit sequence with its farewell box.
#pragma once

namespace tomiro {
class Game;
}

namespace tomiro::shell {

// Runs on the main window's close request: play stopped, the farewell box,
// the windows and sounds released, the program ended with status 0.
void exitSequence(Game& g);

}  // namespace tomiro::shell
