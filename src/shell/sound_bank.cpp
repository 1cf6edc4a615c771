// The six sounds: loaded once from the resources, played from memory.
#include "shell/sound_bank.h"

#include "shell/game.h"

namespace tomiro::shell {
namespace {

int slotOf(Wave wave) { return static_cast<int>(wave); }

}  // namespace

void LOAD_WAVE(Game& g) {
  for (int id = 101; id <= 106; ++id) {
    auto bytes = g.p.resource("WAVE", id);
    if (!bytes || !g.p.audio().prepare(id, *bytes)) {
      // The game goes on silent.
      g.p.messageBox("ERR_LOAD_WAVE", "", platform::Icon::None);
      return;
    }
    g.st.WAVE[id - 101] = std::move(*bytes);
  }
  g.st.SOUND_ON = true;
}

void playOnce(Game& g, Wave wave) {
  if (!g.st.SOUND_ON) return;
  g.p.audio().play(slotOf(wave), false);
  g.pump();
}

void playLooped(Game& g, Wave wave) {
  if (!g.st.SOUND_ON) return;
  g.p.audio().play(slotOf(wave), true);
  g.pump();
}

void stopSound(Game& g) {
  if (!g.st.SOUND_ON) return;
  g.p.audio().stop();
  g.pump();
}

void releaseSounds(Game& g) {
  g.p.audio().release();
  for (auto& buffer : g.st.WAVE) buffer.clear();
}

}  // namespace tomiro::shell
