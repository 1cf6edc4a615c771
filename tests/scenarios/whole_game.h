// A whole game played by a scripted player on the simulation: every command,
// twenty casts with timed swings, strikes and fights decided by the line's
// colour on the playfield, the name entry and the exit, then a second start.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace tomiro::scenario {

struct WholeGameResult {
  std::string log;                      // the record window's log at game over (CR LF lines)
  std::string rankingFile;              // tomiro.dat after the registration
  std::vector<std::string> state;       // "name=value", the final state
  std::vector<std::string> transcript;  // what the player did and saw, one step a line
  std::int64_t virtualMs = 0;           // virtual time of the first run, start to exit
};

// How the player gives the same input: the mouse (and the keyboard only for
// the name and the exit, as the game's first players did), or the keys alone.
enum class Input { Mouse, Keys };
// "Mouse" or "Keys": the name of a test played that way, and its printed value.
std::string caseName(Input input);
void PrintTo(Input input, std::ostream* os);

// Plays the scripted game in `folder` (which must exist and be empty) with
// the simulation's random generator seeded by `seed`. Throws
// std::runtime_error when the game does not behave as a player can go on
// with (a window that never opens, a cast that never ends). `wrap` puts a
// platform between the game and the simulation for the first run (the
// journal's recorder).
WholeGameResult playWholeGame(const std::string& folder, std::uint64_t seed,
                              Input input = Input::Mouse,
                              const testing::GameHarness::Wrap& wrap = {});

}  // namespace tomiro::scenario
