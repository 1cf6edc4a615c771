// The keyboard in the game's windows.
#include "core/keys.h"

#include <cstddef>

namespace tomiro::core {

using platform::Control;
using platform::ControlKind;

namespace {

// Hidden or disabled controls never take the focus, and a picture toggle takes it only while
// checked, so a row of toggles is entered at its pressed one.
bool takesFocus(const Control& c) {
  if (!c.visible() || !c.enabled()) return false;
  return c.kind() != ControlKind::PictureToggle || c.checked();
}

bool isButton(const Control* c) { return c != nullptr && c->kind() == ControlKind::Button; }

}  // namespace

void press(Control& button) {
  if (!button.visible() || !button.enabled() || !button.onClick) return;
  // A copy: the click may end the window and its controls with it.
  auto click = button.onClick;
  click();
}

Control* focusedAmong(std::span<Control* const> choices) {
  for (Control* c : choices)
    if (c != nullptr && c->hasFocus()) return c;
  return nullptr;
}

void moveFocus(std::span<Control* const> choices, int step) {
  const auto n = static_cast<std::ptrdiff_t>(choices.size());
  if (n == 0) return;
  // With nothing focused the start sits just outside the span, so k = 1 lands on index 0 going
  // forward or n − 1 going back (n = 4, step −1: at = 4, giving 3).
  std::ptrdiff_t at = step > 0 ? -1 : n;
  if (const Control* now = focusedAmong(choices))
    for (std::ptrdiff_t i = 0; i < n; ++i)
      if (choices[static_cast<std::size_t>(i)] == now) at = i;
  // k runs to n, so each choice is tried once, the focused one last; when none can take the focus
  // it stays where it was.
  for (std::ptrdiff_t k = 1; k <= n; ++k) {
    // The second modulo keeps a negative sum in range: at = 0, step −1, n = 4 gives (−1 % 4 + 4) %
    // 4 = 3.
    Control* next = choices[static_cast<std::size_t>(((at + step * k) % n + n) % n)];
    if (next != nullptr && takesFocus(*next)) {
      next->setFocus();
      return;
    }
  }
}

bool dialogKey(int key, std::span<Control* const> choices, Control* defaultButton) {
  Control* focused = focusedAmong(choices);
  switch (key) {
    case platform::kKeyTab:
      moveFocus(choices, 1);
      return true;
    case platform::kKeyBackTab:
      moveFocus(choices, -1);
      return true;
    case platform::kKeySpace:
      if (isButton(focused)) press(*focused);
      // Space counts as handled even when no button has the focus.
      return true;
    case platform::kKeyEnter:
      if (isButton(focused)) press(*focused);
      else if (defaultButton != nullptr) press(*defaultButton);
      return true;
    default:
      return false;
  }
}

}  // namespace tomiro::core
