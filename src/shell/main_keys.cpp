// The main window's keys. The platform hands the main window a key only when
// a click could reach it (no modal window open, the window enabled), and a
// release only after its press: the same moments as the mouse's.
#include "shell/main_keys.h"

#include <array>
#include <optional>

#include "cast/playfield.h"
#include "commands/command_bar.h"
#include "core/game.h"
#include "core/keys.h"
#include "shell/desk.h"

namespace tomiro::shell {

namespace {

using platform::MouseButton;

// The bar's buttons in their order on the bar, pressed by 1 to 6.
constexpr std::array kBarButtons = {&MainWindow::cmdING,   &MainWindow::cmdRUAR,
                                    &MainWindow::cmdPLACE, &MainWindow::cmdSERCH,
                                    &MainWindow::cmdHELP,  &MainWindow::cmdEXIT};

std::optional<MouseButton> playfieldButton(int key) {
  if (key == 'Z') return MouseButton::Left;
  if (key == 'X') return MouseButton::Right;
  return std::nullopt;
}

}  // namespace

void onMainKeyDown(Game& g, int key) {
  MainWindow& f1 = g.f1;
  if (deskKeyDown(g, key)) return;
  if (const auto button = playfieldButton(key)) {
    cast::onPlayfieldDown(g, *button);
    return;
  }
  if (key >= '1' && key < '1' + static_cast<int>(kBarButtons.size())) {
    core::press(*(f1.*kBarButtons[static_cast<std::size_t>(key - '1')]));
    return;
  }
  switch (key) {
    case platform::kKeyEnter:
    case platform::kKeySpace:
      if (f1.chkCOMENT->visible() && f1.chkCOMENT->enabled()) commands::onPromptClick(g);
      return;
    case platform::kKeyF1:
      core::press(*f1.cmdHELP);
      return;
    case platform::kKeyEscape:
      f1.form->close();
      return;
    default:
      return;
  }
}

void onMainKeyUp(Game& g, int key) {
  if (deskKeyUp(g, key)) return;
  if (const auto button = playfieldButton(key)) cast::onPlayfieldUp(g, *button);
}

}  // namespace tomiro::shell
