// The catch record window (Form4): the per-cast log, the total with the
// largest bass, the grants of bass searches, the ranking and the name entry.
#pragma once

#include <cstdint>
#include <memory>

#include "core/rules.h"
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
  RecordWindow(const RecordWindow&) = delete;
  RecordWindow& operator=(const RecordWindow&) = delete;

  // Logs the end of a cast that landed no bass.
  void SET_CAST_MSG(CastResult result);
  // Logs a landed bass of `size` cm and adds it to the total.
  void SET_GET_MSG(const std::int16_t& size);
  // Grants one bass search when `cast` is one of kSearchGrantCasts. A catch
  // of a class that grants one goes to grantSearch(): the design handed it
  // here as a cast number 30, which a game of 30 casts would take for both.
  void SET_TANSA(std::int16_t cast);
  // One more search, shown on the bar's button.
  void grantSearch();
  // The end of a game: summary, play stopped, ranking, the window shown.
  void SET_GAME_OVER();
  // Stops play on the main window and shows the bare background.
  void SET_OVER_F4();
  // Inserts TOTAL_KG into the ranking and opens the name entry if it enters.
  void CHECK_SCR();
  // The new-game reset: empty name box and log, "釣果", "0．0 Kg", no tool tip.
  void resetForNewGame();
  // Shows the window modally over the main window until it is hidden.
  void showModal();

  // True from an insertion into the ranking until the name is registered.
  bool nameAwaited() const;
  platform::Window& window();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tomiro::record
