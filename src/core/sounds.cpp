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

void playOnce(Game& g, Sound sound) {
  if (!g.st.SOUND_ON) return;
  g.p.audio().play(slotOf(sound), false);
  g.pump();
}

void playLooped(Game& g, Sound sound) {
  if (!g.st.SOUND_ON) return;
  g.p.audio().play(slotOf(sound), true);
  g.pump();
}

void stopSound(Game& g) {
  if (!g.st.SOUND_ON) return;
  g.p.audio().stop();
  g.pump();
}

void releaseSounds(Game& g) { g.p.audio().release(); }

}  // namespace tomiro::core
