// Every colour the game draws with, one name each. What a colour means where
// it is used (a zone, a line, a window's face) is said there, with these names.
#pragma once

#include "platform/platform.h"

namespace tomiro::palette {

using platform::rgb;

inline constexpr platform::Rgb kBlack = rgb(0, 0, 0);
inline constexpr platform::Rgb kWhite = rgb(255, 255, 255);
inline constexpr platform::Rgb kRed = rgb(255, 0, 0);
inline constexpr platform::Rgb kYellow = rgb(255, 255, 0);
inline constexpr platform::Rgb kBlue = rgb(0, 0, 255);
inline constexpr platform::Rgb kMagenta = rgb(255, 0, 255);
inline constexpr platform::Rgb kCyan = rgb(0, 255, 255);
inline constexpr platform::Rgb kNavy = rgb(0, 0, 128);
inline constexpr platform::Rgb kTeal = rgb(0, 128, 128);
inline constexpr platform::Rgb kPurple = rgb(192, 0, 192);
inline constexpr platform::Rgb kOlive = rgb(192, 192, 0);       // the windows' face
inline constexpr platform::Rgb kLavender = rgb(192, 192, 255);  // buttons, the sky
inline constexpr platform::Rgb kCream = rgb(255, 255, 192);     // text boxes
inline constexpr platform::Rgb kPink = rgb(255, 128, 255);
inline constexpr platform::Rgb kSkyBlue = rgb(0, 192, 255);     // the zone map's water

}  // namespace tomiro::palette
