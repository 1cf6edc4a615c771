// Loading of the main window's picture catalogue.
#include "scene/pictures.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tomiro::scene {
namespace {

// A plain picture of one colour, for resources that are missing.
class BlankPicture final : public platform::Picture {
 public:
  BlankPicture(platform::Size size, platform::Rgb color) : size_(size), color_(color) {}
  platform::Size size() const override { return size_; }
  platform::Rgb pixel(int x, int y) const override {
    // Coordinates outside the picture read as 0, not as the colour; in a 24×12 blank, pixel(24, 0)
    // and pixel(-1, 5) are both 0.
    return (x >= 0 && y >= 0 && x < size_.w && y < size_.h) ? color_ : 0;
  }

 private:
  platform::Size size_;
  platform::Rgb color_;
};

// The size given to a blank background when a place's picture is missing.
constexpr platform::Size kBackground{800, 550};

// Place 3, for example, gives "form1/imgBACK_3".
std::string backgroundName(int place) { return "form1/imgBACK_" + std::to_string(place); }

// Calls f(slot, name, size, isMask) for every picture of the catalogue, so
// that loading and the list of names cannot drift apart.
template <typename F>
void forEachPicture(Pictures& pics, F&& f) {
  // `first` lets a set skip its low indices. imgFISH and imgM_FISH start at 1, so their slot 0 is
  // never loaded, and their names run from "form1/imgFISH_1" to "form1/imgFISH_4".
  auto set = [&f](auto& slots, const std::string& name, platform::Size size, bool isMask,
                  std::size_t first = 0) {
    for (std::size_t i = first; i < slots.size(); ++i)
      f(slots[i], "form1/" + name + "_" + std::to_string(i), size, isMask);
  };
  set(pics.imgM, "imgM", {131, 100}, false);
  // The two feet differ in width, so they are listed one at a time instead of through set.
  f(pics.imgFOOT[0], "form1/imgFOOT_0", platform::Size{20, 38}, false);
  f(pics.imgFOOT[1], "form1/imgFOOT_1", platform::Size{25, 38}, false);
  set(pics.imgR, "imgR", {24, 12}, false);
  set(pics.imgMR, "imgMR", {24, 12}, true);
  set(pics.imgL_BASS, "imgL_BASS", {64, 26}, false);
  set(pics.imgM_BASS, "imgM_BASS", {64, 26}, true);
  set(pics.imgRIZE, "imgRIZE", {80, 32}, false);
  set(pics.imgM_RIZE, "imgM_RIZE", {80, 32}, true);
  f(pics.imgGET, "form1/imgGET", platform::Size{64, 20}, false);
  f(pics.imgM_GET, "form1/imgM_GET", platform::Size{64, 20}, true);
  f(pics.imgLOST, "form1/imgLOST", platform::Size{30, 30}, false);
  f(pics.imgMLOST, "form1/imgMLOST", platform::Size{30, 30}, true);
  set(pics.imgFISH, "imgFISH", {64, 32}, false, 1);
  set(pics.imgM_FISH, "imgM_FISH", {64, 32}, true, 1);
}

// While this is null, reportMissing falls back to its default.
MissingPictureHandler missingHandler = nullptr;

void reportMissing(const std::string& name) {
  // A handler that is set takes the whole report: the debug message and the abort below do not
  // happen.
  if (missingHandler) return missingHandler(name);
#ifndef NDEBUG
  std::fprintf(stderr, "tomiro: the picture catalogue lacks %s\n", name.c_str());
  std::abort();
#endif
}

}  // namespace

MissingPictureHandler setMissingPictureHandler(MissingPictureHandler handler) {
  // std::exchange stores the new handler and returns the old one, so a test can put it back
  // afterwards.
  return std::exchange(missingHandler, handler);
}

PictureRef loadPicture(platform::Platform& p, const std::string& name, platform::Size size,
                       bool isMask) {
  if (PictureRef picture = p.picture(name)) return picture;
  reportMissing(name);
  // A missing mask comes back as white and a missing picture as 0, each at the size the catalogue
  // expects for it.
  return std::make_shared<BlankPicture>(size, isMask ? platform::rgb(255, 255, 255) : 0);
}

void Pictures::load(platform::Platform& p) {
  forEachPicture(*this, [&p](PictureRef& slot, const std::string& name, platform::Size size,
                             bool isMask) { slot = loadPicture(p, name, size, isMask); });
  // Place 0's background is loaded as well, which matches startupNames, whose list begins with
  // backgroundName(0).
  background(p, 0);
}

std::vector<std::string> Pictures::startupNames() {
  std::vector<std::string> names{backgroundName(0)};
  // A default catalogue only provides slots for forEachPicture to walk; the callback ignores them,
  // so nothing is loaded and no platform is needed.
  Pictures scratch;
  forEachPicture(scratch, [&names](PictureRef&, const std::string& name, platform::Size, bool) {
    names.push_back(name);
  });
  return names;
}

PictureRef Pictures::background(platform::Platform& p, int place) {
  // backPlace_ starts at -1, so the first call always loads. After that, a call for the same place
  // returns the picture it already holds.
  if (place != backPlace_ || !back_) {
    back_.reset();  // before the next one is decoded, not after
    back_ = loadPicture(p, backgroundName(place), kBackground);
    backPlace_ = place;
  }
  return back_;
}

}  // namespace tomiro::scene
