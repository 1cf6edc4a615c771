// The six sounds: handed to the platform once from the resources, played from
// its memory.
#include "core/sounds.h"

#include "core/game.h"

namespace tomiro::core {
namespace {

constexpr Sound kAllSounds[] = {Sound::Whoosh,  Sound::LineRunning, Sound::Plop,
                                Sound::Strike,  Sound::Thrashing,   Sound::Fight};

int slotOf(Sound sound) { return static_cast<int>(sound); }

}  // namespace

void LOAD_WAVE(Game& g) {
  for (Sound sound : kAllSounds) {
    const int id = slotOf(sound);
    auto bytes = g.p.resource("WAVE", id);
    if (!bytes || !g.p.audio().prepare(id, *bytes)) {
      // The game goes on silent.
      g.p.messageBox("ERR_LOAD_WAVE", "", platform::Icon::None);
      return;
    }
  }
  g.st.SOUND_ON = true;
}

// The player's sound off (or a pause) silences the device alone: the game
// goes on as with the sound on, its pumps included.
bool audible(const Game& g) { return !g.desk.soundOff && !g.desk.paused; }

void playOnce(Game& g, Sound sound) {
  if (!g.st.SOUND_ON) return;
  g.desk.loop.reset();
  if (audible(g)) g.p.audio().play(slotOf(sound), false);
  g.pump();
}

void playLooped(Game& g, Sound sound) {
  if (!g.st.SOUND_ON) return;
  g.desk.loop = slotOf(sound);
  if (audible(g)) g.p.audio().play(slotOf(sound), true);
  g.pump();
}

void stopSound(Game& g) {
  if (!g.st.SOUND_ON) return;
  g.desk.loop.reset();
  if (audible(g)) g.p.audio().stop();
  g.pump();
}

void silence(Game& g) {
  if (g.st.SOUND_ON) g.p.audio().stop();
}

void resumeLoop(Game& g) {
  if (g.st.SOUND_ON && audible(g) && g.desk.loop) g.p.audio().play(*g.desk.loop, true);
}

void releaseSounds(Game& g) { g.p.audio().release(); }

}  // namespace tomiro::core
