// The splash window (Form7): its whole face is one picture.
#pragma once

#include "core/layout.h"

namespace tomiro::shell {

inline constexpr core::ControlDesign kForm7Controls[] = {
    {.name = "Image1", .kind = platform::ControlKind::PictureBox, .place = {0, 0, 300, 140},
     .grow = core::Grow::None},
};

inline constexpr core::WindowLayout kForm7Layout{
    .name = "Form7",
    .kind = platform::WindowKind::Splash,
    .client = {300, 140},
    .grow = core::Grow::None,
    .controls = kForm7Controls,
};
static_assert(core::wellFormed(kForm7Layout));

}  // namespace tomiro::shell
