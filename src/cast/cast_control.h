// The playfield's mouse handling and the rod swing with its timing windows,
// the flight, the drop and the landing of the lure; reel-in start and strike.
#pragma once

#include <array>
#include <cstdint>

#include "platform/platform.h"

namespace tomiro {
class Game;
}

namespace tomiro::cast {

// One row of the launch table: the forward-swing frame at which the right
// press is first seen fixes the throw; the start point is that frame's rod tip.
struct LaunchRow {
  int frame;
  double angleDeg;
  double speed;
  double startX;
  double startY;
};
inline constexpr std::array<LaunchRow, 9> kLaunchTable{{
    {9, 45, 50, 0, 128},
    {10, 40, 80, 22, 138},
    {11, 35, 110, 44, 140},
    {12, 30, 130, 66, 138},
    {13, 25, 120, 88, 130},
    {14, 20, 100, 105, 118},
    {15, 15, 70, 118, 100},
    {16, 10, 40, 128, 80},
    {17, 5, 10, 131, 57},
}};

// Codes the cast hands to the record window's log.
inline constexpr std::int16_t kLogNothing = 0;
inline constexpr std::int16_t kLogBite = 2;
inline constexpr std::int16_t kLogEarlyPress = 4;
inline constexpr std::int16_t kLogEarlyRelease = 5;
inline constexpr std::int16_t kLogLatePress = 8;

// Shown after the description of a failure that broke a cast's drawing or
// arithmetic.
inline constexpr const char* kTroubleText = "トラブルのため、終了して下さい！　　　　";
inline constexpr const char* kTroubleTitle = "警告！";

// Lure x beyond which the lure is over the water rather than on the shore.
inline constexpr float kShoreLine = 131.0f;

void onPlayfieldDown(Game& g, platform::MouseButton button);
void onPlayfieldUp(Game& g, platform::MouseButton button);
// The swing, the flight and the landing; runs inside the left release and
// pumps events at fixed points, so the handlers above run nested inside it.
void SET_CAST(Game& g);
// The lure comes down at x: a fresh frame with the lure on the surface, and
// the sinking starts. After a full flight the flight's sound is stopped first.
void landLure(Game& g, double x, bool afterFullFlight);

// Takes the size class of the bass from a zone-map colour: sets BASS_CM and,
// for the five zone colours, BASS_W and BASS_H. Any other colour but the
// zone-map background counts as the 30 cm class and leaves the size alone;
// the background (no bass) changes nothing.
void takeClass(Game& g, platform::Rgb zoneColor);

// Wires the playfield handlers.
void connectPlayfield(Game& g);

}  // namespace tomiro::cast
