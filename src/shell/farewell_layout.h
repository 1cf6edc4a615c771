// The farewell box (Form5). Its controls keep their places in plain pixels
// and grow only in size.
#pragma once

#include "core/layout.h"
#include "core/palette.h"

namespace tomiro::shell {

inline constexpr core::ControlDesign kForm5Controls[] = {
    {.name = "Label2", .kind = platform::ControlKind::Label, .place = {8, 4, 257, 17},
     .grow = core::Grow::Size, .background = palette::kNavy, .foreground = palette::kWhite,
     .font = 9, .text = " BASS fishing in TOMIRO  thanks again"},
    {.name = "Image1", .kind = platform::ControlKind::PictureBox, .place = {30, 36, 32, 32},
     .grow = core::Grow::None},
    {.name = "Label1", .kind = platform::ControlKind::Label, .place = {80, 32, 193, 25},
     .grow = core::Grow::Size, .foreground = palette::kBlack, .font = 10,
     .align = platform::Align::Center, .text = "お疲れさま．．．終了します。"},
    {.name = "Command1", .kind = platform::ControlKind::Button, .place = {80, 56, 185, 25},
     .grow = core::Grow::Size, .background = palette::kLavender, .font = 10,
     .align = platform::Align::Center, .text = "OK"},
};

// showFarewell adds corner to the game's ORG_X and ORG_Y to place the box, and it sizes the box
// from this layout through clientOf.
inline constexpr core::WindowLayout kForm5Layout{
    .name = "Form5",
    .kind = platform::WindowKind::Dialog,
    .client = {305, 92},
    .background = palette::kRed,
    .corner = platform::Point{290, 170},
    .controls = kForm5Controls,
};
// The check runs at compile time, so a layout that is not wellFormed stops the build rather than
// the running program.
static_assert(core::wellFormed(kForm5Layout));

}  // namespace tomiro::shell
