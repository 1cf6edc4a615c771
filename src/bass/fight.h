// The fight with a hooked bass, its rise at the surface and the landing.
#pragma once

#include "core/bass_classes.h"
#include "core/palette.h"
#include "core/rules.h"
#include "platform/platform.h"

namespace tomiro {
class Game;
}

namespace tomiro::bass {

// The line's colours in the fight: the next pull's (yellow, light blue, red)
// and the bass at the surface's (magenta).
inline constexpr platform::Rgb kLineYellow = palette::kYellow;
inline constexpr platform::Rgb kLineLightBlue = palette::kCyan;
inline constexpr platform::Rgb kLineRed = palette::kRed;
inline constexpr platform::Rgb kLineMagenta = palette::kMagenta;

// Interval of the fight ticks after the first, by class: bigger bass fight faster.
int fightInterval(int bassCm);

// What one fight tick's random draw r in [0, 1) gives: the line colour and the
// pull a left press will then have. Red also lets the bass run and dive.
struct Pull {
  platform::Rgb color = kLineYellow;
  PullType type = PullType::InAndUp;
};
Pull pullFor(double r);

// Rise and landing sprites by class.
using core::SurfaceSprites;
SurfaceSprites surfaceSprites(int bassCm);

void onFightTick(Game& g);  // tmrBASS
void onRiseTick(Game& g);   // tmrRIZE
void onLandTick(Game& g);   // tmrGET

}  // namespace tomiro::bass
