// Loading of the main window's picture catalogue.
#include "scene/pictures.h"

namespace tomiro::scene {
namespace {

// A plain picture of one colour, for resources that are missing.
class BlankPicture final : public platform::Picture {
 public:
  BlankPicture(platform::Size size, platform::Rgb color) : size_(size), color_(color) {}
  platform::Size size() const override { return size_; }
  platform::Rgb pixel(int x, int y) const override {
    return (x >= 0 && y >= 0 && x < size_.w && y < size_.h) ? color_ : 0;
  }

 private:
  platform::Size size_;
  platform::Rgb color_;
};

template <std::size_t N>
void loadSet(platform::Platform& p, std::array<PictureRef, N>& set, const std::string& name,
             platform::Size size, bool isMask, std::size_t first = 0) {
  for (std::size_t i = first; i < N; ++i)
    set[i] = loadPicture(p, "form1/" + name + "_" + std::to_string(i), size, isMask);
}

}  // namespace

PictureRef loadPicture(platform::Platform& p, const std::string& name, platform::Size size,
                       bool isMask) {
  if (PictureRef picture = p.picture(name)) return picture;
  return std::make_shared<BlankPicture>(size, isMask ? platform::rgb(255, 255, 255) : 0);
}

void Pictures::load(platform::Platform& p) {
  loadSet(p, imgBACK, "imgBACK", {800, 550}, false);
  loadSet(p, imgM, "imgM", {131, 100}, false);
  imgFOOT[0] = loadPicture(p, "form1/imgFOOT_0", {20, 38});
  imgFOOT[1] = loadPicture(p, "form1/imgFOOT_1", {25, 38});
  loadSet(p, imgR, "imgR", {24, 12}, false);
  loadSet(p, imgMR, "imgMR", {24, 12}, true);
  loadSet(p, imgL_BASS, "imgL_BASS", {64, 26}, false);
  loadSet(p, imgM_BASS, "imgM_BASS", {64, 26}, true);
  loadSet(p, imgRIZE, "imgRIZE", {80, 32}, false);
  loadSet(p, imgM_RIZE, "imgM_RIZE", {80, 32}, true);
  imgGET = loadPicture(p, "form1/imgGET", {64, 20});
  imgM_GET = loadPicture(p, "form1/imgM_GET", {64, 20}, true);
  imgLOST = loadPicture(p, "form1/imgLOST", {30, 30});
  imgMLOST = loadPicture(p, "form1/imgMLOST", {30, 30}, true);
  loadSet(p, imgFISH, "imgFISH", {64, 32}, false, 1);
  loadSet(p, imgM_FISH, "imgM_FISH", {64, 32}, true, 1);
}

}  // namespace tomiro::scene
