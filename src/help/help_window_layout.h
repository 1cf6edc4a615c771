// The help window (Form6): five page buttons and the close button across its
// top, the page's text beneath.
#pragma once

#include "core/layout.h"
#include "core/palette.h"

namespace tomiro::help {

using platform::Align;
using platform::ControlKind;

inline constexpr platform::Rgb kPageFace = palette::kLavender;
inline constexpr platform::Rgb kSelectedFace = palette::kYellow;

// The buttons in the window's order, which the release of the selected
// button follows. Page 1 is selected when the window is made.
inline constexpr core::ControlDesign kForm6Controls[] = {
    {.name = "cmdRURU", .kind = ControlKind::Button, .place = {8, 8, 65, 25},
     .background = kSelectedFace, .font = 9, .align = Align::Center, .text = "ルール"},
    {.name = "cmdCAST", .kind = ControlKind::Button, .place = {72, 8, 89, 25},
     .background = kPageFace, .font = 9, .align = Align::Center, .text = "キャスト操作"},
    {.name = "cmdRUAR", .kind = ControlKind::Button, .place = {160, 8, 81, 25},
     .background = kPageFace, .font = 9, .align = Align::Center, .text = "ルアー操作"},
    {.name = "cmdHIT", .kind = ControlKind::Button, .place = {240, 8, 73, 25},
     .background = kPageFace, .font = 9, .align = Align::Center, .text = "ヒット操作"},
    {.name = "cmdHIDE", .kind = ControlKind::Button, .place = {392, 8, 97, 25},
     .background = palette::kPink, .font = 9, .align = Align::Center, .text = "閉じる"},
    {.name = "cmdOTHER", .kind = ControlKind::Button, .place = {312, 8, 65, 25},
     .background = kPageFace, .font = 9, .align = Align::Center, .text = "その他"},
    {.name = "txtHELP", .kind = ControlKind::TextArea, .place = {8, 40, 481, 393},
     .background = palette::kCream, .foreground = palette::kBlue, .font = 12,
     .face = core::Face::Proportional},
};

inline constexpr core::WindowLayout kForm6Layout{
    .name = "Form6",
    .kind = platform::WindowKind::Dialog,
    .title = "ヘルプ",
    .client = {498, 443},
    .background = palette::kOlive,
    .font = 9,
    .controls = kForm6Controls,
};
static_assert(core::wellFormed(kForm6Layout));

}  // namespace tomiro::help
