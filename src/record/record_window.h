// The catch record window (Form4): the per-cast log, the total with the
// largest bass, the grants of bass searches, the ranking and the name entry.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/platform.h"

namespace tomiro {
class Game;
}

namespace tomiro::record {

class RecordWindow {
 public:
  // Created once at start-up, hidden, after the ranking file has been read.
  explicit RecordWindow(Game& g);
  ~RecordWindow();

  void SET_CAST_MSG(std::int16_t code);
  void SET_GET_MSG(const std::int16_t& size);
  void SET_TANSA(std::int16_t cast);
  void SET_GAME_OVER();
  void SET_OVER_F4();
  void CHECK_SCR();
  // The new-game reset: empty name box and log, "釣果", "0．0 Kg", no tool tip.
  void resetForNewGame();
  // Shows the window modally over the main window until it is hidden.
  void showModal();

  platform::Window& window();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tomiro::record
