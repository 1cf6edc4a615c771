// The fight with a hooked bass, its rise at the surface and the landing.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace tomiro {
class Game;
}

namespace tomiro::bass {

inline constexpr platform::Rgb kLineYellow = platform::rgb(255, 255, 0);
inline constexpr platform::Rgb kLineLightBlue = platform::rgb(0, 255, 255);
inline constexpr platform::Rgb kLineRed = platform::rgb(255, 0, 0);
inline constexpr platform::Rgb kLineMagenta = platform::rgb(255, 0, 255);

// The fight timer's interval before its first tick; the first tick replaces it.
inline constexpr int kFightStartInterval = 100;
inline constexpr int kRiseStartInterval = 100;
inline constexpr int kRiseInterval = 200;

// Interval of the fight ticks after the first, by class: bigger bass fight faster.
int fightInterval(int bassCm);

// What one fight tick's random draw r in [0, 1) gives: the line colour and the
// pull type a left press will then have (0 yellow, 1 light blue, 2 red). Red
// also lets the bass run and dive.
struct Pull {
  platform::Rgb color = kLineYellow;
  std::int16_t type = 0;
};
Pull pullFor(double r);

// Rise and landing sprites by class: top y, width and height of each.
struct SurfaceSprites {
  std::int32_t rizeY, rizeW, rizeH;
  std::int32_t getY, getW, getH;
};
SurfaceSprites surfaceSprites(int bassCm);

void onFightTick(Game& g);  // tmrBASS
void onRiseTick(Game& g);   // tmrRIZE
void onLandTick(Game& g);   // tmrGET

}  // namespace tomiro::bass
