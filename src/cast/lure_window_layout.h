// The lure window (Form2): eight lure boxes in three rows by sink speed, in
// one frame, and OK.
#pragma once

#include "core/layout.h"
#include "core/palette.h"

namespace tomiro::cast {

using core::Face;
using platform::Align;
using platform::ControlKind;

inline constexpr core::ControlDesign kForm2Controls[] = {
    {.name = "Frame1", .kind = ControlKind::Frame, .place = {8, 8, 305, 169},
     .background = palette::kOlive, .foreground = palette::kBlue, .font = 12,
     .face = Face::Proportional, .bold = true, .text = "ルアー選択 （沈速別）"},
    // All three as wide as the first two: at 33 pixels the Gothic faces we
    // ship wrap "ヘビー" onto a second line.
    {.name = "Label1", .kind = ControlKind::Label, .place = {24, 40, 41, 17}, .font = 9,
     .face = Face::Proportional, .parent = "Frame1", .text = "ライト"},
    {.name = "Label2", .kind = ControlKind::Label, .place = {24, 80, 41, 17}, .font = 9,
     .face = Face::Proportional, .parent = "Frame1", .text = "ミドル"},
    {.name = "Label3", .kind = ControlKind::Label, .place = {24, 120, 41, 17}, .font = 9,
     .face = Face::Proportional, .parent = "Frame1", .text = "ヘビー"},
    {.name = "Line1", .kind = ControlKind::Line, .place = {16, 64}, .foreground = palette::kBlue,
     .to = {288, 64}, .parent = "Frame1"},
    {.name = "Line2", .kind = ControlKind::Line, .place = {16, 104}, .foreground = palette::kBlue,
     .to = {288, 104}, .parent = "Frame1"},
    {.name = "Line3", .kind = ControlKind::Line, .place = {16, 144}, .foreground = palette::kBlue,
     .to = {200, 144}, .parent = "Frame1"},
    // Lure i's box; its picture is the lure's.
    {.name = "chkRUAR(0)", .kind = ControlKind::PictureToggle, .place = {80, 32, 49, 25},
     .parent = "Frame1"},
    {.name = "chkRUAR(1)", .kind = ControlKind::PictureToggle, .place = {152, 32, 49, 25},
     .parent = "Frame1"},
    {.name = "chkRUAR(2)", .kind = ControlKind::PictureToggle, .place = {224, 32, 49, 25},
     .parent = "Frame1"},
    {.name = "chkRUAR(3)", .kind = ControlKind::PictureToggle, .place = {80, 72, 49, 25},
     .parent = "Frame1"},
    {.name = "chkRUAR(4)", .kind = ControlKind::PictureToggle, .place = {152, 72, 49, 25},
     .parent = "Frame1"},
    {.name = "chkRUAR(5)", .kind = ControlKind::PictureToggle, .place = {224, 72, 49, 25},
     .parent = "Frame1"},
    {.name = "chkRUAR(6)", .kind = ControlKind::PictureToggle, .place = {80, 112, 49, 25},
     .parent = "Frame1"},
    {.name = "chkRUAR(7)", .kind = ControlKind::PictureToggle, .place = {152, 112, 49, 25},
     .parent = "Frame1"},
    // On the window, in front of the frame: in the third row, right of box 7.
    {.name = "cmdCLOSE", .kind = ControlKind::Button, .place = {224, 120, 73, 41},
     .background = palette::kLavender, .font = 10, .face = Face::Proportional, .bold = true,
     .align = Align::Center, .text = "OK"},
};

inline constexpr core::WindowLayout kForm2Layout{
    .name = "Form2",
    .kind = platform::WindowKind::Dialog,
    .title = "ルアー選択",
    .client = {322, 184},
    .background = palette::kOlive,
    .font = 9,
    .face = Face::Proportional,
    .controls = kForm2Controls,
};
static_assert(core::wellFormed(kForm2Layout));

}  // namespace tomiro::cast
