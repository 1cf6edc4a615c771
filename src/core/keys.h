// The keyboard in the game's windows: buttons pressed from the keys, and the
// focus moved between a window's choices.
#pragma once

#include <span>

#include "platform/platform.h"

namespace tomiro::core {

// A button pressed from the keyboard acts as its click, where a click could
// reach it: shown and enabled.
void press(platform::Control& button);

// The one of these with the focus; nullptr when none has it.
platform::Control* focusedAmong(std::span<platform::Control* const> choices);

// Moves the focus on to the next choice (step 1) or back (−1), round from the
// last to the first, past those that are hidden or disabled. Picture toggles
// in a row are one group, visited at its pressed one.
void moveFocus(std::span<platform::Control* const> choices, int step);

// What every dialog does with a key: Tab and Shift+Tab move the focus between
// its choices, Space presses the button with the focus, Enter the button
// with the focus or else the default button (none: nothing). True when the
// key was one of these.
bool dialogKey(int key, std::span<platform::Control* const> choices,
               platform::Control* defaultButton);

}  // namespace tomiro::core
