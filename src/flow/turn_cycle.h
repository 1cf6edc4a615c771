// The cycle of a cast and of a game: reset before a cast, the ready state,
// stopping play, a new game, the counters and the game-over sequence.
#pragma once

namespace tomiro {
class Game;
}

namespace tomiro::flow {

void SET_INIT(Game& g);
void SET_READY(Game& g);
void SET_OVER(Game& g);
void SET_NEW_GAME(Game& g);
void SET_CAST_COUNT(Game& g);
void SET_GET_COUNT(Game& g);
// Run by every end of a cast once CAST_NUM has reached the casts of a game.
void runGameOver(Game& g);
// Stops the six play timers.
void stopPlayTimers(Game& g);

}  // namespace tomiro::flow
