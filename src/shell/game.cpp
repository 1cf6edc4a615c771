// The game context.
#include "shell/game.h"

#include "help/help_window.h"
#include "record/record_window.h"

namespace tomiro {

Game::Game(platform::Platform& platform) : p(platform) {}

Game::~Game() = default;

}  // namespace tomiro
