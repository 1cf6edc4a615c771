// A journal played back to the game: on the simulation for `tomiro --replay`
// (as fast as it goes, no display), or on the real window for --watch. What
// the record window's log wrote and the game's total come back with it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tomiro {
class Game;
}

namespace tomiro::replay {

struct Options {
  // At the recorded pace; Esc stops (see journal::Replayer).
  bool watch = false;
  // This program's version: a departure from a journal of another build says so.
  std::string gameVersion;
  // Runs once the replay is over, before the game goes: tests look at it.
  std::function<void(Game&)> atEnd;
};

struct Result {
  // 0: replayed as the game went; 1: cut short, damaged, or the game
  // departed from the journal; 2: not a journal this program reads.
  int status = 0;
  std::string message;  // for standard error
  // Each cast's line as the record window's log wrote it, every game of the run.
  std::vector<std::string> lines;
  // The last game's total in tenths of a kilogram, the ranking file's unit.
  int total = 0;
};

Result replayJournal(const platform::Bytes& journal, platform::Platform& inner,
                     const Options& options = {});

}  // namespace tomiro::replay
