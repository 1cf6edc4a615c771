// The bass zones: five rectangles in class colours on the invisible zone map.
#pragma once

#include "platform/platform.h"

namespace tomiro {
class Game;
}

namespace tomiro::bass {

inline constexpr platform::Rgb kZoneBackground = platform::rgb(0, 192, 255);
inline constexpr platform::Rgb kZone30 = platform::rgb(255, 0, 255);
inline constexpr platform::Rgb kZone40 = platform::rgb(255, 0, 0);
inline constexpr platform::Rgb kZone50 = platform::rgb(0, 0, 255);
inline constexpr platform::Rgb kZone60 = platform::rgb(255, 255, 0);
inline constexpr platform::Rgb kZone70 = platform::rgb(255, 255, 255);
inline constexpr platform::Rgb kBottom = platform::rgb(0, 128, 128);

void SET_BASS(Game& g);

}  // namespace tomiro::bass
