// The catch record window (Form4): the log, the total, the title picture and
// the ranking with its name entry.
#pragma once

#include "core/layout.h"
#include "core/palette.h"

namespace tomiro::record {

using core::Face;
using platform::Align;
using platform::ControlKind;

// Both the window title and lblLOGO's starting text; resetForNewGame sets lblLOGO back to it.
inline constexpr const char* kTitleRunning = "釣果";

// A cell of ranking row `row` (1 … 5), white on blue, its top at 32·row.
constexpr core::ControlDesign rankCell(const char* name, int left, int row, int width, Align align,
                                       const char* text = nullptr) {
  // Coordinates are inside Frame1. Rows are 25 high and 32 apart, so row 1 spans 32 to 57 and row
  // 5 spans 160 to 185. That leaves room below for Line1 at 192 and for the name box and register
  // button at 200.
  return {.name = name, .kind = ControlKind::Label, .place = {left, 32 * row, width, 25},
          .background = palette::kBlue, .foreground = palette::kWhite, .font = 14,
          .face = Face::Proportional, .align = align, .parent = "Frame1", .text = text};
}

// findControls looks every name up, so renaming or dropping an entry here breaks it. Inside the
// 233-wide Frame1 the columns run 16 to 41, 40 to 145 and 144 to 217, each overlapping the next by
// one unit. Line1 spans 16 to 216, the same width as the columns.
inline constexpr core::ControlDesign kForm4Controls[] = {
    {.name = "lblMSG", .kind = ControlKind::Label, .place = {16, 16, 137, 281},
     .background = palette::kCyan, .font = 9, .border = true, .text = ""},
    {.name = "lblLOGO", .kind = ControlKind::Label, .place = {168, 16, 97, 33},
     .foreground = palette::kBlue, .font = 22, .face = Face::Proportional, .bold = true,
     .text = kTitleRunning},
    {.name = "lblGET", .kind = ControlKind::Label, .place = {160, 88, 105, 25},
     .background = palette::kPurple, .foreground = palette::kWhite, .font = 16,
     .face = Face::Proportional, .bold = true, .align = Align::Center},
    {.name = "Image1", .kind = ControlKind::PictureBox, .place = {160, 128, 110, 120}},
    {.name = "Frame1", .kind = ControlKind::Frame, .place = {272, 8, 233, 241},
     .background = palette::kOlive, .foreground = palette::kBlue, .font = 14,
     .face = Face::Proportional, .bold = true, .text = "ランキング  in  富見湖"},
    {.name = "cmdCLOSE", .kind = ControlKind::Button, .place = {168, 256, 337, 41},
     .background = palette::kLavender, .font = 12, .face = Face::Proportional, .bold = true,
     .align = Align::Center, .text = "閉じる"},
    rankCell("lblNUM1", 16, 1, 25, Align::Right, "1："),
    rankCell("lblKG1", 40, 1, 105, Align::Right),
    rankCell("lblNAME1", 144, 1, 73, Align::Left),
    rankCell("lblNUM2", 16, 2, 25, Align::Right, "2："),
    rankCell("lblKG2", 40, 2, 105, Align::Right),
    rankCell("lblNAME2", 144, 2, 73, Align::Left),
    rankCell("lblNUM3", 16, 3, 25, Align::Right, "3："),
    rankCell("lblKG3", 40, 3, 105, Align::Right),
    rankCell("lblNAME3", 144, 3, 73, Align::Left),
    rankCell("lblNUM4", 16, 4, 25, Align::Right, "4："),
    rankCell("lblKG4", 40, 4, 105, Align::Right),
    rankCell("lblNAME4", 144, 4, 73, Align::Left),
    rankCell("lblNUM5", 16, 5, 25, Align::Right, "5："),
    rankCell("lblKG5", 40, 5, 105, Align::Right),
    rankCell("lblNAME5", 144, 5, 73, Align::Left),
    {.name = "Line1", .kind = ControlKind::Line, .place = {16, 192}, .foreground = palette::kBlue,
     .to = {216, 192}, .parent = "Frame1"},
    // Hidden until a total enters the ranking; then it stands over its row's name.
    {.name = "txtNAME", .kind = ControlKind::TextBox, .place = {16, 200, 73, 26},
     .background = palette::kCream, .foreground = palette::kBlue, .font = 14,
     .face = Face::Proportional, .parent = "Frame1", .toolTip = "アルファベット５文字以内"},
    {.name = "cmdREGIST", .kind = ControlKind::Button, .place = {80, 200, 137, 33},
     .background = palette::kLavender, .font = 10, .face = Face::Proportional, .bold = true,
     .align = Align::Center, .parent = "Frame1", .text = "登録"},
};

// Frame1 and cmdCLOSE both end at x 505, and cmdCLOSE ends at y 297. That leaves a 14-unit margin
// inside the 519 by 311 client area.
inline constexpr core::WindowLayout kForm4Layout{
    .name = "Form4",
    .kind = platform::WindowKind::Dialog,
    .title = kTitleRunning,
    .client = {519, 311},
    .background = palette::kOlive,
    .font = 9,
    .controls = kForm4Controls,
};
// Checked at compile time, so a malformed layout fails the build instead of failing at start-up.
static_assert(core::wellFormed(kForm4Layout));

}  // namespace tomiro::record
