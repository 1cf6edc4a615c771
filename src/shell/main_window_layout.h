// The main window (Form1) as designed: the play area, the prompt, the focus
// holder and the command bar.
#pragma once

#include "core/layout.h"
#include "core/palette.h"

namespace tomiro::shell {

using platform::Align;
using platform::ControlKind;

inline constexpr const char* kPausedText = "一時停止　Ｐキー・クリック・Enterで再開";
inline constexpr const char* kSoundOffMark = "♪ 消音";

// The play area and everything on it keep its pixels at every density:
// grown, the bar's last buttons would leave the bar. Their texts keep their
// pixel sizes too (SET_FONT_SIZE), so they still fit. picP and picBAR stand
// at the play area's corner (ORG_X, ORG_Y) once it is known; their places
// here are from that corner.
inline constexpr core::ControlDesign kForm1Controls[] = {
    {.name = "picP", .kind = ControlKind::SurfaceView, .place = {0, 0, 800, 600},
     .grow = core::Grow::None, .background = palette::kLavender},
    {.name = "picBAR", .kind = ControlKind::Frame, .place = {0, 514, 800, 86},
     .grow = core::Grow::None, .background = palette::kBlack},
    // At scene point (300, 50) of the playfield.
    {.name = "chkCOMENT", .kind = ControlKind::ToggleButton, .place = {300, 190, 297, 33},
     .grow = core::Grow::None, .background = palette::kRed, .foreground = palette::kYellow,
     .font = 20, .face = core::Face::Proportional, .bold = true, .align = Align::Center,
     .parent = "picP", .text = "新規ゲーム？"},
    // Off the screen: it takes the focus so that no visible button shows it.
    {.name = "Command1", .kind = ControlKind::Button, .place = {-70, -30, 65, 25},
     .grow = core::Grow::None},
    {.name = "lblCAST", .kind = ControlKind::Label, .place = {8, 4, 81, 25},
     .grow = core::Grow::None, .foreground = palette::kWhite, .font = 9, .parent = "picBAR",
     .text = "キャスト ： あと"},
    {.name = "lblNUM", .kind = ControlKind::Label, .place = {88, 4, 65, 25},
     .grow = core::Grow::None, .foreground = palette::kYellow, .font = 18,
     .face = core::Face::Proportional, .bold = true, .align = Align::Center, .parent = "picBAR",
     .text = "0 投"},
    {.name = "LabelGET", .kind = ControlKind::Label, .place = {160, 4, 33, 17},
     .grow = core::Grow::None, .foreground = palette::kWhite, .font = 9, .parent = "picBAR",
     .text = "GET ："},
    {.name = "lblGET", .kind = ControlKind::Label, .place = {192, 4, 65, 33},
     .grow = core::Grow::None, .foreground = palette::kMagenta, .font = 18,
     .face = core::Face::Proportional, .bold = true, .align = Align::Center, .parent = "picBAR",
     .text = "0 匹"},
    {.name = "cmdING", .kind = ControlKind::Button, .place = {272, 4, 89, 25},
     .grow = core::Grow::None, .background = palette::kOlive, .font = 9, .align = Align::Center,
     .parent = "picBAR", .text = "釣果"},
    {.name = "cmdRUAR", .kind = ControlKind::Button, .place = {360, 4, 89, 25},
     .grow = core::Grow::None, .background = palette::kOlive, .font = 9, .align = Align::Center,
     .parent = "picBAR", .text = "ルアー交換"},
    {.name = "cmdPLACE", .kind = ControlKind::Button, .place = {448, 4, 89, 25},
     .grow = core::Grow::None, .background = palette::kOlive, .font = 9, .align = Align::Center,
     .parent = "picBAR", .text = "場所移動"},
    {.name = "cmdSERCH", .kind = ControlKind::Button, .place = {536, 4, 89, 25},
     .grow = core::Grow::None, .background = palette::kOlive, .font = 9, .align = Align::Center,
     .parent = "picBAR", .text = "バス探査  0"},
    {.name = "cmdHELP", .kind = ControlKind::Button, .place = {624, 4, 81, 25},
     .grow = core::Grow::None, .background = palette::kOlive, .font = 9, .align = Align::Center,
     .parent = "picBAR", .text = "ヘルプ"},
    {.name = "cmdEXIT", .kind = ControlKind::Button, .place = {704, 4, 81, 25},
     .grow = core::Grow::None, .background = palette::kOlive, .font = 9, .align = Align::Center,
     .parent = "picBAR", .text = "終了"},
    // Shown only while the player has the sound off (M), under 終了.
    {.name = "lblMUTE", .kind = ControlKind::Label, .place = {704, 34, 81, 17},
     .grow = core::Grow::None, .foreground = palette::kWhite, .font = 9, .align = Align::Center,
     .parent = "picBAR", .text = kSoundOffMark},
    // Shown only while a cast is paused, over the middle of the lake.
    {.name = "lblPAUSE", .kind = ControlKind::Label, .place = {160, 240, 480, 40},
     .grow = core::Grow::None, .background = palette::kBlack, .foreground = palette::kYellow,
     .font = 14, .face = core::Face::Proportional, .bold = true, .align = Align::Center,
     .border = true, .parent = "picP", .text = kPausedText},
};

inline constexpr core::WindowLayout kForm1Layout{
    .name = "Form1",
    .kind = platform::WindowKind::Main,
    .title = "バス・フィッシング",
    .background = palette::kBlack,
    .font = 9,
    .controls = kForm1Controls,
};
static_assert(core::wellFormed(kForm1Layout));

}  // namespace tomiro::shell
