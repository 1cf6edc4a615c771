// What a player expects of a desktop game: a cast that stands still while
// the player is away (P, or another program's window taking the keyboard),
// the sound off (M), a window or the whole screen (F11), and the last two
// remembered between runs.
#pragma once

namespace tomiro {
class Game;
}

namespace tomiro::shell {

// The keys of the settings and their values; anything else is the default.
inline constexpr const char* kSoundSetting = "sound";
inline constexpr const char* kSoundOffValue = "off";
inline constexpr const char* kSoundOnValue = "on";
inline constexpr const char* kWindowSetting = "window";
inline constexpr const char* kFramedValue = "framed";
inline constexpr const char* kFullScreenValue = "full";

// A cast is under way and could stand still: the swing, its flight, or a
// timer of the play running, with the prompt away and no command of the
// bar, exit or pause already there.
bool castUnderWay(const Game& g);
// Pauses a cast under way (nothing otherwise): every timer held, the
// sound silent, the play area saying so.
void pauseCast(Game& g);
// Goes on with a paused cast exactly where it stood.
void resumeCast(Game& g);

void toggleSound(Game& g);
void toggleFramed(Game& g);

// Start-up, before anything is heard: the kept choices; the sound's at once.
void readDeskSettings(Game& g);
// Once the play area has its place: the window's kept choice.
void applyWindowMode(Game& g);

// The main window's keys P, M and F11, and while paused every key: true
// when the key was the pause's or the desk's (the game hears nothing of it).
bool deskKeyDown(Game& g, int key);
bool deskKeyUp(Game& g, int key);
// Wraps the main window's handlers of the mouse so that, while paused, only
// the resume reaches the game: a left click on the play area goes on.
void guardWhilePaused(Game& g);

}  // namespace tomiro::shell
