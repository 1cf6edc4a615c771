// The game's rules as numbers, and the codes its parts hand each other. A
// rule is changed here; a size class's own numbers are its row in
// bass_classes.h, a pose's rod tip is in poses.h.
#pragma once

#include <array>
#include <cstdint>

namespace tomiro {

// ---- a game

// TOMIRO_RULES_VARIANT (a CMake option) builds the game to other rules, so
// that the tests show whether they follow the rules or a copy of them.
#ifndef TOMIRO_RULES_VARIANT
// A game is this many casts.
inline constexpr int kCastsPerGame = 20;
// The places along the lake, visited in turn from place 0; each is a row of
// the lake's art (core/lake.h).
inline constexpr int kPlaces = 4;
// Logging one of these casts grants one more search.
inline constexpr std::array<int, 3> kSearchGrantCasts{6, 11, 16};
#else
inline constexpr int kCastsPerGame = 15;
inline constexpr int kPlaces = 5;
inline constexpr std::array<int, 2> kSearchGrantCasts{5, 10};
#endif
// Bass searches at the start of a game.
inline constexpr int kSearchesAtStart = 1;
// The searches a whole game brings at least: those it starts with and one a
// grant.
inline constexpr int kSearchesAtLeast = kSearchesAtStart + int(kSearchGrantCasts.size());

// Big catches (BIG_GET): each raises the level by one up to kBigGetCap; one
// past the cap lifts it to kBigGetTop, where the lake holds 70 cm bass, only
// after cast kBigGetLateCast.
inline constexpr int kBigGetCap = 4;
inline constexpr int kBigGetTop = 5;
#ifndef TOMIRO_RULES_VARIANT
inline constexpr int kBigGetLateCast = 15;
#else
inline constexpr int kBigGetLateCast = 11;
#endif

// A grant or a late big catch past the last cast would never come.
static_assert(kBigGetLateCast >= 1 && kBigGetLateCast < kCastsPerGame,
              "a big catch after kBigGetLateCast must be possible within a game");
consteval bool grantsFallInAGame() {
  int previous = 0;
  for (int cast : kSearchGrantCasts) {
    if (cast <= previous || cast >= kCastsPerGame) return false;
    previous = cast;
  }
  return true;
}
static_assert(grantsFallInAGame(), "kSearchGrantCasts: rising casts of a game");

// The hidden grant on the cast label.
inline constexpr int kHiddenGrantBigGet = 4;
inline constexpr int kHiddenGrantSearches = 4;

// Sink speed of each lure, in scene units per sinking tick: three light, three
// middle, two heavy. A game starts with lure 0.
inline constexpr std::array<int, 8> kSinkSpeeds{3, 3, 3, 5, 5, 5, 7, 7};

// ---- timers: milliseconds between ticks

inline constexpr int kSinkInterval = 200;      // tmrDOWN
inline constexpr int kRetrieveInterval = 200;  // tmrRUAR
inline constexpr int kReelInterval = 150;      // tmrRETURN
// tmrBASS and tmrRIZE start at these and recognise their first tick by them;
// the end of a fight or a rise, SET_INIT and SET_NEW_GAME put them back.
inline constexpr int kFightStartInterval = 100;  // tmrBASS; later ticks by class
inline constexpr int kRiseStartInterval = 100;   // tmrRIZE
inline constexpr int kRiseInterval = 200;        // tmrRIZE after its first tick
inline constexpr int kLandInterval = 200;        // tmrGET
inline constexpr int kWriggleInterval = 500;     // the catch window's photo

// ---- pauses: milliseconds with the thread blocked

inline constexpr int kSplashPause = 1000;     // the splash at start-up
inline constexpr int kReadyPause = 100;       // SET_READY, before the ready state
inline constexpr int kSwingFramePause = 100;  // after each frame of the swing
inline constexpr int kFlightPointPause = 50;  // after each point of the flight and of the drop
// A blocking pause of a cast that the player paused waits in steps of this
// many milliseconds, the player's input served between them.
inline constexpr int kPausedStep = 50;
inline constexpr int kStrikePause = 300;      // between the strike and the fight's sound

// ---- the flight of a throw (scene units, flight time)

// Six decimals: the launch table's landings were worked out with these.
inline constexpr double kPi = 3.141592;
inline constexpr double kHalfGravity = 15;  // the height falls by 15·t²
inline constexpr double kFlightStep = 0.1;  // flight time per point of the flight
inline constexpr double kDropStep = 0.2;    // per point of the drop
inline constexpr double kDropStart = 4;     // the drop starts this far below the release
// The bank line: a lure left of it lies on the shore or is back at the bank,
// and a bass drawn in past it has reached the angler.
inline constexpr float kShoreLine = 131.0f;

// ---- codes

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
