// The six sounds, loaded once and played from memory, one at a time.
#pragma once

namespace tomiro {
class Game;
}

namespace tomiro::core {

// By what they sound like; the values are their resource numbers.
enum class Sound {
  Whoosh = 101,       // the rod cutting the air as the line is released
  LineRunning = 102,  // the spool paying out or taking in line (looped)
  Plop = 103,         // the lure dropping into the water
  Strike = 104,       // the rod snapping back; also a bass getting away
  Thrashing = 105,    // the bass at the surface
  Fight = 106,        // drag and churning water through the fight (looped)
};

void LOAD_WAVE(Game& g);
// Each does nothing, not even its pump, while SOUND_ON is false; otherwise it
// acts and then pumps events. With the player's sound off or the game
// paused, the device is left alone, but the pump is as ever.
void playOnce(Game& g, Sound sound);
void playLooped(Game& g, Sound sound);
void stopSound(Game& g);
// Whether the game's sounds reach the device now.
bool audible(const Game& g);
// The device stops at once (the sound turned off, the game paused), no pump.
void silence(Game& g);
// The looped sound that was playing plays on, when it can be heard now; no pump.
void resumeLoop(Game& g);
void releaseSounds(Game& g);

}  // namespace tomiro::core
