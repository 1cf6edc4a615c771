// The ranking file "tomiro.dat" beside the program: six CR LF lines, five
// places and a time stamp, read-only after every write.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace tomiro {
class Game;
}

namespace tomiro::record {

inline constexpr const char* kRankingFileName = "tomiro.dat";

struct Ranking {
  std::array<std::int16_t, 6> kg{};     // 1..5
  std::array<std::string, 6> name{};    // 1..5
};

// The five rows in the file's format (without the stamp line).
platform::Bytes formatRows(const Ranking& ranking);
// Parses a whole file; nullopt unless it is exactly the format.
std::optional<Ranking> parseFile(const platform::Bytes& data, std::string& stamp);

void LOAD_SCORE(Game& g);
void SAVE_SCORE(Game& g);
void INIT_SCORE(Game& g);

}  // namespace tomiro::record
