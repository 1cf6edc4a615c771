// The main window's picture catalogue, loaded once from the program's
// resources. Resource names are "form1/<name>_<index>" (or "form1/<name>" for
// single pictures); a missing picture is replaced by a blank of its size so
// that the game still runs. Once load() has run every slot holds a picture,
// and no user of the catalogue checks for one.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tomiro::scene {

using platform::PictureRef;

struct Pictures {
  std::array<PictureRef, 19> imgM;      // 131×100 angler poses
  std::array<PictureRef, 2> imgFOOT;    // 20×38, 25×38
  std::array<PictureRef, 8> imgR;       // 24×12 lures
  std::array<PictureRef, 8> imgMR;      // their masks
  std::array<PictureRef, 4> imgL_BASS;  // 64×26 fighting bass
  std::array<PictureRef, 4> imgM_BASS;
  std::array<PictureRef, 2> imgRIZE;    // 80×32 bass at the surface
  std::array<PictureRef, 2> imgM_RIZE;
  PictureRef imgGET, imgM_GET;          // 64×20 bass drawn in
  PictureRef imgLOST, imgMLOST;         // 30×30 snapped line
  std::array<PictureRef, 5> imgFISH;    // 64×32 search markers, 1..4
  std::array<PictureRef, 5> imgM_FISH;

  void load(platform::Platform& p);
  // Resource names of everything load() asks for, with the first place's
  // background, for the platform to decode ahead of time.
  static std::vector<std::string> startupNames();

  // The 800×550 background of a place (0 … kPlaces - 1). Only the place last
  // asked for stays decoded: all of them together would be the largest part
  // of the game's memory.
  PictureRef background(platform::Platform& p, int place);

 private:
  int backPlace_ = -1;
  PictureRef back_;
};

// A picture from the resources, or a blank one of the given size when missing.
// Masks (isMask) come blank white so that nothing shows through them. A
// missing picture is a fault of the build (a place without its background):
// it goes to the handler below, or without one stops a debug build; a
// release build plays on with the blank.
PictureRef loadPicture(platform::Platform& p, const std::string& name, platform::Size size,
                       bool isMask = false);

// Told the name of every picture the catalogue lacks; the tests fail on it.
// Null restores the default. Returns the handler it replaces.
using MissingPictureHandler = void (*)(const std::string& name);
MissingPictureHandler setMissingPictureHandler(MissingPictureHandler handler);

}  // namespace tomiro::scene
