// The main window's keys: the playfield's two buttons, the prompt, the bar's
// buttons, help and the exit, for a player without a mouse.
#pragma once

namespace tomiro {
class Game;
}

namespace tomiro::shell {

// Z and X are the playfield's left and right buttons, pressed and let go
// with the keys; Enter and Space click the prompt while it shows; 1 to 6
// are the bar's buttons in their order, F1 its help; Esc closes the window.
void onMainKeyDown(Game& g, int key);
void onMainKeyUp(Game& g, int key);

}  // namespace tomiro::shell
