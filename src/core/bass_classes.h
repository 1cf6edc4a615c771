// The size classes of bass, one row each: how a class shows on the zone map,
// how it fights, rises and is landed, whether it takes the lure when it gets
// away, and how the search marks it. Changing a class is changing its row.
#pragma once

#include <array>
#include <cstdint>

#include "core/palette.h"
#include "platform/platform.h"

namespace tomiro::core {

// Rise and landing sprites of a class: top y, width and height of each.
struct SurfaceSprites {
  std::int32_t rizeY, rizeW, rizeH;
  std::int32_t getY, getW, getH;
};

struct BassClass {
  int cm;
  platform::Rgb zoneColor;       // on the zone map
  platform::Size zoneSize;       // scene units
  platform::Size hookedSize;     // BASS_W × BASS_H of the fighting bass
  int fightInterval;             // ms between fight ticks after the first
  SurfaceSprites surface;
  std::array<bool, 4> takesLure;  // when it gets away on fight tick 0 … 3
  int slackLineEnd;              // pixel x where the slack line ends after it
  int marker;                    // search marker picture (imgFISH index)
  platform::Point markerOffset;  // centres the 64×32 marker on the zone
  bool big;                      // a catch counts towards BIG_GET
  bool grantsSearch;             // a catch grants one more search
};

inline constexpr std::array<BassClass, 5> kBassClasses{{
    {30, palette::kMagenta, {64, 32}, {52, 23}, 500, {16, 56, 20, 7, 46, 11},
     {false, false, false, false}, 300, 1, {0, 0}, false, true},
    {40, palette::kRed, {56, 28}, {56, 24}, 500, {20, 64, 24, 10, 52, 14},
     {false, false, false, false}, 375, 2, {-4, 2}, false, false},
    {50, palette::kBlue, {48, 24}, {60, 25}, 500, {24, 72, 28, 13, 58, 17},
     {false, true, false, false}, 450, 3, {-8, 4}, true, false},
    {60, palette::kYellow, {40, 20}, {64, 26}, 400, {28, 80, 32, 16, 64, 20},
     {true, false, true, false}, 525, 4, {-12, 6}, true, false},
    {70, palette::kWhite, {40, 20}, {64, 26}, 300, {28, 80, 32, 16, 64, 20},
     {true, true, true, true}, 600, 4, {-12, 6}, true, false},
}};

// The zone map where there is no bass.
inline constexpr platform::Rgb kNoBass = palette::kSkyBlue;
// The lake bottom in the place pictures.
inline constexpr platform::Rgb kBottom = palette::kTeal;

// The row of a class; any other size counts as the smallest class.
const BassClass& bassClass(int cm);
// The class of a measured size (the class plus 0 to 9 cm), or nullptr.
const BassClass* classOfSize(int landedCm);
// The class whose zone shows this colour, or nullptr.
const BassClass* classOfZone(platform::Rgb color);

}  // namespace tomiro::core
