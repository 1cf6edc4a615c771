// The lure window (Form2): eight lure boxes that act as one radio group, and
// the lure change from the command bar.
#include "cast/lure_window.h"

#include <algorithm>
#include <array>
#include <string>

#include "cast/lure_window_layout.h"
#include "core/game.h"
#include "core/keys.h"
#include "core/layout.h"
#include "core/rules.h"

namespace tomiro::cast {

using platform::Control;
using platform::MouseButton;

namespace {

using Boxes = std::array<Control*, 8>;

// What the open window holds until OK: the pending choice and the re-press
// flag that keeps a re-clicked box pressed.
struct LureChoice {
  int lure = 0;
  int sinkSpeed = kSinkSpeeds[0];
  bool rePress = false;
};

// Form2 as designed, each box showing its lure, the current lure's pressed.
std::unique_ptr<platform::Window> buildForm2(Game& g, Boxes& boxes, int current) {
  auto form2 = core::buildWindow(g, kForm2Layout, g.f1.form.get());
  for (int i = 0; i < 8; ++i) {
    Control& box = core::control(*form2, lureBoxName(i));
    box.setPicture(g.p.picture("form2/lure_" + std::to_string(i)));
    box.setChecked(i == current);
    boxes[static_cast<std::size_t>(i)] = &box;
  }
  return form2;
}

// Whatever a toggle's own click did, exactly the pending box shows pressed.
void showChoice(const Boxes& boxes, const LureChoice& choice) {
  for (int i = 0; i < 8; ++i) {
    Control* box = boxes[static_cast<std::size_t>(i)];
    if (box->checked() != (i == choice.lure)) box->setChecked(i == choice.lure);
  }
}

// The eight boxes act as one group of radio buttons: exactly one shows
// pressed, and a click on the pressed one leaves it pressed.
void wireBoxes(Boxes& boxes, LureChoice& choice, Control& ok) {
  auto show = [&boxes, &choice] { showChoice(boxes, choice); };
  for (int i = 0; i < 8; ++i) {
    Control* box = boxes[static_cast<std::size_t>(i)];
    box->onMouseDown = [&boxes, &choice, i, box](MouseButton button) {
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
    box->onMouseUp = [&choice, &ok, box, show](MouseButton button) {
      if (button == MouseButton::Left && choice.rePress) {
        box->setChecked(true);
        choice.rePress = false;
      }
      show();
      ok.setFocus();
    };
    box->onClick = show;
  }
}

// The arrows move the pressed lure through the group, as in a group of
// radio buttons, and the focus with it; Tab visits the group and OK; Enter
// is OK. Esc does nothing: OK is the only way out.
void onLureKey(Boxes& boxes, LureChoice& choice, Control& ok, int key) {
  int step = 0;
  if (key == platform::kKeyLeft || key == platform::kKeyUp) step = -1;
  if (key == platform::kKeyRight || key == platform::kKeyDown) step = 1;
  if (step != 0) {
    choice.lure = (choice.lure + step + 8) % 8;
    choice.sinkSpeed = sinkSpeedOf(choice.lure);
    showChoice(boxes, choice);
    boxes[static_cast<std::size_t>(choice.lure)]->setFocus();
    return;
  }
  std::array<Control*, 9> choices{};
  std::copy(boxes.begin(), boxes.end(), choices.begin());
  choices.back() = &ok;
  core::dialogKey(key, choices, &ok);
}

bool movesFocus(int key) {
  return key == platform::kKeyTab || key == platform::kKeyBackTab ||
         (key >= platform::kKeyLeft && key <= platform::kKeyDown);
}

}  // namespace

int sinkSpeedOf(int lure) { return kSinkSpeeds.at(static_cast<std::size_t>(lure)); }

std::string lureBoxName(int lure) { return "chkRUAR(" + std::to_string(lure) + ")"; }

void showLureWindow(Game& g) {
  const GameState& s = g.st;
  const int current = s.LURE_NUM >= 0 && s.LURE_NUM <= 7 ? s.LURE_NUM : 0;
  // Declared before the window, so that they outlive every handler of it.
  LureChoice choice{current, sinkSpeedOf(current)};
  Boxes boxes{};

  auto form2 = buildForm2(g, boxes, current);
  Control& ok = core::control(*form2, "cmdCLOSE");
  wireBoxes(boxes, choice, ok);
  platform::Window* window = form2.get();
  ok.onClick = [&g, &choice, window] {
    g.st.LURE_NUM = static_cast<std::int16_t>(choice.lure);
    g.st.SINK_SPEED = choice.sinkSpeed;
    window->hide();
  };
  // OK is the only way out.
  form2->onCloseRequest = [] {};
  form2->onActivate = [&ok] { ok.setFocus(); };
  form2->onKeyDown = [&boxes, &choice, &ok](int key) { onLureKey(boxes, choice, ok, key); };
  form2->onKeyRepeat = [&boxes, &choice, &ok](int key) {
    if (movesFocus(key)) onLureKey(boxes, choice, ok, key);
  };

  const platform::Size size = core::clientOf(g, kForm2Layout);
  form2->setGeometry({0, 0, size.w, size.h});
  form2->centerOn(g.f1.form.get());
  form2->showModal();
}

}  // namespace tomiro::cast
