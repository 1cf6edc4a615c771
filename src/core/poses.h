// The angler's poses (the index of the angler picture) and where the rod tip
// of each is, in scene units. The pictures are drawn to these tips and the
// game starts its lines and throws from them; nothing else may know them.
#pragma once

#include <array>

namespace tomiro::poses {

struct RodTip {
  double x;
  double y;
};

inline constexpr int kStanding = 0;
inline constexpr int kBackSwingFirst = 1;
inline constexpr int kBackSwingLast = 8;
inline constexpr int kForwardSwingFirst = 9;
inline constexpr int kForwardSwingLast = 17;
inline constexpr int kReeling = 5;  // the lifted rod: the reel-in and the end of a cast
inline constexpr int kFighting = 18;
inline constexpr int kCount = 19;

// Where the pictures stand, by their top-left corners: the angler, and his
// feet standing or braced for the fight (the fighting pose only).
struct Corner {
  int x;
  int y;
};
inline constexpr Corner kAnglerCorner{0, 140};
inline constexpr Corner kStandingFeetCorner{41, 40};
inline constexpr Corner kBracedFeetCorner{36, 40};

inline constexpr RodTip kStandingTip{131, 43};
inline constexpr RodTip kReelingTip{80, 136};
inline constexpr RodTip kFightingTip{60, 125};
// Poses 9 to 17, where a throw leaves the rod.
inline constexpr std::array<RodTip, 9> kForwardSwingTips{{
    {0, 128}, {22, 138}, {44, 140}, {66, 138}, {88, 130}, {105, 118}, {118, 100}, {128, 80},
    {131, 57},
}};

}  // namespace tomiro::poses
