// The lure window (Form2): eight lure boxes that act as one radio group, and
// the lure change from the command bar.
#include "cast/lure_window.h"

#include <array>
#include <string>

#include "core/game.h"
#include "core/palette.h"
#include "core/rules.h"
#include "core/units.h"

namespace tomiro::cast {

using platform::Align;
using platform::Control;
using platform::ControlKind;
using platform::ControlStyle;
using platform::Font;
using platform::MouseButton;
using platform::Rect;

namespace {

// Top-left corners of the eight boxes inside the frame.
constexpr std::array<platform::Point, 8> kBoxCorner{{
    {80, 32}, {152, 32}, {224, 32}, {80, 72}, {152, 72}, {224, 72}, {80, 112}, {152, 112},
}};

struct RowLabel {
  const char* name;
  const char* text;
  Rect rect;
};
// All three as wide as the first two: at 33 pixels the Gothic faces we ship
// wrap "ヘビー" onto a second line.
constexpr std::array<RowLabel, 3> kRowLabels{{
    {"Label1", "ライト", {24, 40, 41, 17}},
    {"Label2", "ミドル", {24, 80, 41, 17}},
    {"Label3", "ヘビー", {24, 120, 41, 17}},
}};

struct RowLine {
  const char* name;
  platform::Point from;
  platform::Point to;
};
constexpr std::array<RowLine, 3> kRowLines{{
    {"Line1", {16, 64}, {288, 64}},
    {"Line2", {16, 104}, {288, 104}},
    {"Line3", {16, 144}, {200, 144}},
}};

// What the open window holds until OK: the pending choice and the re-press
// flag that keeps a re-clicked box pressed.
struct LureChoice {
  int lure = 0;
  int sinkSpeed = kSinkSpeeds[0];
  bool rePress = false;
};

Rect scaled(const Game& g, Rect r) {
  return {core::dip(g, r.x), core::dip(g, r.y), core::dip(g, r.w), core::dip(g, r.h)};
}

platform::Point scaled(const Game& g, platform::Point p) {
  return {core::dip(g, p.x), core::dip(g, p.y)};
}

}  // namespace

int sinkSpeedOf(int lure) { return kSinkSpeeds.at(static_cast<std::size_t>(lure)); }

std::string lureBoxName(int lure) { return "chkRUAR(" + std::to_string(lure) + ")"; }

void showLureWindow(Game& g) {
  const GameState& s = g.st;
  // Declared before the window, so that they outlive every handler of it.
  LureChoice choice;
  std::array<Control*, 8> boxes{};

  platform::WindowDesign design;
  design.name = "Form2";
  design.kind = platform::WindowKind::Dialog;
  design.title = "ルアー選択";
  design.clientSize = {core::dip(g, 322), core::dip(g, 184)};
  design.background = palette::kOlive;
  design.font = Font{platform::kFaceProportional, s.FONT_9, false};
  auto form2 = g.p.createWindow(design, g.f1.form.get());

  ControlStyle frameStyle;
  frameStyle.background = palette::kOlive;
  frameStyle.foreground = palette::kBlue;
  frameStyle.font = Font{platform::kFaceProportional, s.FONT_12, true};
  Control& frame = form2->add(ControlKind::Frame, "Frame1", scaled(g, {8, 8, 305, 169}), frameStyle);
  frame.setText("ルアー選択 （沈速別）");

  ControlStyle labelStyle;
  labelStyle.font = Font{platform::kFaceProportional, s.FONT_9, false};
  for (const RowLabel& row : kRowLabels) {
    Control& label = form2->add(ControlKind::Label, row.name, scaled(g, row.rect), labelStyle, &frame);
    label.setText(row.text);
  }
  for (const RowLine& row : kRowLines) {
    Control& line = form2->add(ControlKind::Line, row.name, {}, {}, &frame);
    line.setLine(scaled(g, row.from), scaled(g, row.to), palette::kBlue);
  }

  const int current = s.LURE_NUM >= 0 && s.LURE_NUM <= 7 ? s.LURE_NUM : 0;
  choice.lure = current;
  choice.sinkSpeed = sinkSpeedOf(current);

  for (int i = 0; i < 8; ++i) {
    const platform::Point corner = kBoxCorner[static_cast<std::size_t>(i)];
    Control& box = form2->add(ControlKind::PictureToggle, lureBoxName(i),
                              scaled(g, {corner.x, corner.y, 49, 25}), {}, &frame);
    box.setPicture(g.p.picture("form2/lure_" + std::to_string(i)));
    box.setChecked(i == current);
    boxes[static_cast<std::size_t>(i)] = &box;
  }

  ControlStyle okStyle;
  okStyle.background = palette::kLavender;
  okStyle.font = Font{platform::kFaceProportional, s.FONT_10, true};
  okStyle.align = Align::Center;
  Control& ok = form2->add(ControlKind::Button, "cmdCLOSE", scaled(g, {224, 120, 73, 41}), okStyle);
  ok.setText("OK");

  // Whatever the toggle's own click did, exactly the pending box shows pressed.
  auto showChoice = [&boxes, &choice] {
    for (int i = 0; i < 8; ++i) {
      Control* box = boxes[static_cast<std::size_t>(i)];
      if (box->checked() != (i == choice.lure)) box->setChecked(i == choice.lure);
    }
  };

  for (int i = 0; i < 8; ++i) {
    Control* box = boxes[static_cast<std::size_t>(i)];
    box->onMouseDown = [&, i, box](MouseButton button) {
      if (button != MouseButton::Left) return;
      if (box->checked()) {
        choice.rePress = true;
        return;
      }
      for (int j = 0; j < 8; ++j)
        if (j != i && boxes[static_cast<std::size_t>(j)]->checked())
          boxes[static_cast<std::size_t>(j)]->setChecked(false);
      choice.lure = i;
      choice.sinkSpeed = sinkSpeedOf(i);
    };
    box->onMouseUp = [&, box](MouseButton button) {
      if (button == MouseButton::Left && choice.rePress) {
        box->setChecked(true);
        choice.rePress = false;
      }
      showChoice();
      ok.setFocus();
    };
    box->onClick = showChoice;
  }

  platform::Window* window = form2.get();
  ok.onClick = [&g, &choice, window] {
    g.st.LURE_NUM = static_cast<std::int16_t>(choice.lure);
    g.st.SINK_SPEED = choice.sinkSpeed;
    window->hide();
  };
  // OK is the only way out.
  form2->onCloseRequest = [] {};
  form2->onActivate = [&ok] { ok.setFocus(); };

  form2->setGeometry({0, 0, design.clientSize.w, design.clientSize.h});
  form2->centerOn(g.f1.form.get());
  form2->showModal();
}

}  // namespace tomiro::cast
