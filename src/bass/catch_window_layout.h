// The catch window (Form3): the photo of the catch with its size, and OK.
#pragma once

#include "core/layout.h"
#include "core/palette.h"

namespace tomiro::bass {

// The photo keeps its pixels at every density: its pictures are drawn into it
// at fixed places.
inline constexpr platform::Rect kPhotoRect{8, 8, 280, 400};

inline constexpr core::ControlDesign kForm3Controls[] = {
    {.name = "picPHOTO", .kind = platform::ControlKind::SurfaceView, .place = kPhotoRect,
     .grow = core::Grow::None, .background = palette::kRed, .font = 48},
    {.name = "cmdOK", .kind = platform::ControlKind::Button, .place = {16, 408, 265, 33},
     .background = palette::kLavender, .font = 12, .face = core::Face::Proportional,
     .bold = true, .align = platform::Align::Center, .text = "OK"},
};

// The fixed dialog frame takes 3 pixels on each side of the outer 298×449.
inline constexpr int kForm3Border = 3;
inline constexpr core::WindowLayout kForm3Layout{
    .name = "Form3",
    .kind = platform::WindowKind::Dialog,
    .client = {298 - 2 * kForm3Border, 449 - 2 * kForm3Border},
    .background = palette::kRed,
    .controls = kForm3Controls,
};
static_assert(core::wellFormed(kForm3Layout));

}  // namespace tomiro::bass
