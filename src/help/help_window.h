// The help window (Form6): five pages of instructions.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace tomiro {
class Game;
}

namespace tomiro::help {

class HelpWindow {
 public:
  // Created once at start-up, hidden, with page 1 selected.
  explicit HelpWindow(Game& g);
  ~HelpWindow();
  // Shows the window modally over the main window until it is hidden.
  void showModal();
  platform::Window& window();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tomiro::help
