// The cycle of a cast and of a game: reset before a cast, the ready state,
// the end of a cast, stopping play, a new game, the counters and the
// game-over sequence.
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

// Whether the game's casts are all made.
bool lastCastMade(const Game& g);
// Every end of a cast: the game-over sequence once the game's last cast is
// made, otherwise `next`, the way on to the next cast.
void endCast(Game& g, void (*next)(Game&) = SET_READY);
// The game-over sequence.
void runGameOver(Game& g);

// What the prompt says once the ready state is shown again.
enum class ReadyCaption {
  Casting,  // "キャスティング"
  Kept,     // whatever it says already
};
// The ready state once SET_INIT has reset the cast: the prompt shown
// unpressed, the playfield shut and the commands on. SET_READY and every
// return to the ready state between casts end in it.
void showReady(Game& g, ReadyCaption caption);

}  // namespace tomiro::flow
