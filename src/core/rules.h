// The game's fixed numbers and the codes its parts hand each other.
#pragma once

#include <cstdint>

namespace tomiro {

// A game is this many casts.
inline constexpr int kCastsPerGame = 20;

// How a cast that landed no bass ends, as the catch record logs it.
enum class CastResult : std::int16_t {
  Nothing = 0,
  Lost = 1,           // the bass got away
  Bite = 2,           // a bite was seen, none taken
  EarlyPress = 4,     // the line released in the back swing
  EarlyRelease = 5,   // the line let go too soon
  LureLost = 6,       // the cast the lost lure costs
  LostWithLure = 7,   // the bass got away with the lure
  LatePress = 8,      // the line released after the swing
};

// What a left press does to a hooked bass; each fight tick chooses the next
// one and shows it as the line's colour.
enum class PullType : std::int16_t {
  InAndUp = 0,  // yellow line: towards the bank and up
  Up = 1,       // light-blue line: straight up
  Out = 2,      // red line: the bass runs, a press lets it take line
};

}  // namespace tomiro
