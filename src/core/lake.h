// The lake bed of each place, as the asset generator draws it into the
// place's background and the game reads it back from the picture's bottom
// colour. A place is added here and in kPlaces together.
#pragma once

#include <array>
#include <cstddef>

#include "core/rules.h"

namespace tomiro::lake {

// The columns (scene x) where each place's depth is given.
inline constexpr std::array<int, 16> kDepthX = {75,  100, 150, 200, 250, 300, 350, 400,
                                                450, 500, 550, 600, 650, 700, 750, 799};
// Depth (scene y of the first bottom pixel) at each kDepthX, one row a place.
inline constexpr int kDepthRows[][kDepthX.size()] = {
    {-7, -27, -64, -91, -101, -178, -186, -187, -159, -147, -160, -207, -181, -172, -177, -191},
    {-8, -56, -111, -126, -247, -254, -252, -249, -229, -252, -262, -250, -247, -246, -233, -216},
    {-8, -28, -52, -96, -175, -254, -296, -288, -263, -155, -96, -111, -181, -200, -198, -183},
    {-7, -55, -115, -156, -219, -234, -253, -267, -260, -258, -268, -266, -250, -255, -258, -244},
#ifdef TOMIRO_RULES_VARIANT
    // A fifth place: a long shelf, then a sunken channel by the far shore.
    {-7, -38, -70, -88, -96, -104, -110, -131, -170, -236, -284, -290, -271, -214, -180, -168},
#endif
};
static_assert(std::size(kDepthRows) == std::size_t(kPlaces), "one lake bed a place");

}  // namespace tomiro::lake
