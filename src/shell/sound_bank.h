// The six sounds, loaded once and played from memory, one at a time.
#pragma once

namespace tomiro {
class Game;
}

namespace tomiro::shell {

enum class Wave { W101 = 101, W102, W103, W104, W105, W106 };

void LOAD_WAVE(Game& g);
// Each does nothing, not even its pump, while SOUND_ON is false; otherwise it
// acts and then pumps events.
void playOnce(Game& g, Wave wave);
void playLooped(Game& g, Wave wave);
void stopSound(Game& g);
void releaseSounds(Game& g);

}  // namespace tomiro::shell
