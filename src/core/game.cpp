// The game context.
#include "core/game.h"

namespace tomiro {

Game::Game(platform::Platform& platform) : p(platform) {}

Game::~Game() = default;

}  // namespace tomiro
