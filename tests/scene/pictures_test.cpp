// The picture catalogue against the rules: every place has its background,
// and a picture the game asks for that the catalogue lacks is reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/rules.h"
#include "scene/pictures.h"
#include "support/harness.h"

namespace tomiro {
namespace {

// remember appends every reported name to this file-wide list, which SetUp clears so each test
// sees only the names its own calls reported.
std::vector<std::string> reported;
void remember(const std::string& name) { reported.push_back(name); }

// The catalogue's missing pictures go to `remember` while one lives.
class MissingPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    reported.clear();
    // The handler in place before is kept so TearDown can put it back, leaving tests outside this
    // fixture as they were.
    previous_ = scene::setMissingPictureHandler(remember);
  }
  void TearDown() override { scene::setMissingPictureHandler(previous_); }

  sim::SimPlatform sim{testing::suiteOptions()};

 private:
  scene::MissingPictureHandler previous_ = nullptr;
};

// Only a's width and height are walked, so the result is meaningful when b has the same size; the
// caller asserts 800x550 for each background before comparing.
bool samePixels(const platform::Picture& a, const platform::Picture& b) {
  for (int y = 0; y < a.size().h; ++y)
    for (int x = 0; x < a.size().w; ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
  return true;
}

TEST_F(MissingPictures, EveryPlaceHasABackgroundOfItsOwn) {
  scene::Pictures pictures;
  std::vector<platform::PictureRef> seen;
  // Each background is compared with every earlier one, so any two places sharing identical pixels
  // fail, naming both.
  for (int place = 0; place < kPlaces; ++place) {
    platform::PictureRef back = pictures.background(sim, place);
    ASSERT_EQ(back->size(), (platform::Size{800, 550})) << "place " << place;
    for (std::size_t other = 0; other < seen.size(); ++other)
      EXPECT_FALSE(samePixels(*back, *seen[other])) << "places " << other << " and " << place;
    seen.push_back(back);
  }
  // No place within the rules should reach the handler.
  EXPECT_EQ(reported, std::vector<std::string>{});
}

TEST_F(MissingPictures, EveryPictureLoadedAtStartIsThere) {
  scene::Pictures pictures;
  pictures.load(sim);
  EXPECT_EQ(reported, std::vector<std::string>{});
}

TEST_F(MissingPictures, APlaceBeyondTheRulesIsReportedAndPlaysOnABlank) {
  scene::Pictures pictures;
  // The loop above covers 0 to kPlaces - 1, so kPlaces is the first place beyond the rules.
  platform::PictureRef back = pictures.background(sim, kPlaces);
  EXPECT_EQ(reported, std::vector<std::string>{"form1/imgBACK_" + std::to_string(kPlaces)});
  ASSERT_EQ(back->size(), (platform::Size{800, 550}));
  EXPECT_EQ(back->pixel(400, 300), platform::rgb(0, 0, 0));
}

TEST_F(MissingPictures, AMissingMaskIsReportedAndComesWhite) {
  // A missing mask comes back white at the requested {10, 6}; since sprites show their picture
  // only where the mask is black, it draws nothing.
  platform::PictureRef mask = scene::loadPicture(sim, "form1/imgM_nothing", {10, 6}, true);
  EXPECT_EQ(reported, std::vector<std::string>{"form1/imgM_nothing"});
  EXPECT_EQ(mask->size(), (platform::Size{10, 6}));
  EXPECT_EQ(mask->pixel(3, 3), platform::rgb(255, 255, 255));
}

}  // namespace
}  // namespace tomiro
