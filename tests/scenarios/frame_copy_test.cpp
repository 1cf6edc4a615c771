// The whole-frame copy that presents every frame shares the pixels of the
// stage with the playfield until either is drawn on again (that is what keeps
// a frame near the cost of one memcpy): each surface must still keep its own
// picture, and a clear must still give the background exactly.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/raster/raster.h"

namespace tomiro::raster {
namespace {

using platform::rgb;
using platform::Rgb;

constexpr Rgb kSky = rgb(192, 192, 255);
constexpr Rgb kMark = rgb(255, 255, 0);
constexpr Rgb kFill = rgb(0, 0, 40);

// A background picture of w × h with a colour per pixel that tells where it is.
platform::PictureRef backdrop(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
  return std::make_shared<RasterPicture>(image);
}

Rgb expectedBackdrop(int x, int y) { return rgb(x % 256, y % 256, (x + y) % 256); }

class FrameCopy : public ::testing::Test {
 protected:
  RasterSurface stage{{80, 60}};
  RasterSurface field{{80, 60}};
  void SetUp() override {
    stage.setBackgroundColor(kFill);
    stage.setBackgroundPicture(backdrop(80, 55));
    stage.clear();
    field.setBackgroundColor(kSky);
    field.clear();
    field.drawSurface(stage, 0, 0);
  }
};

TEST_F(FrameCopy, DrawingOnTheStageAfterAPresentLeavesThePlayfieldAlone) {
  stage.fillRect(10, 10, 5, 5, kMark);
  EXPECT_EQ(stage.pixel(12, 12), kMark);
  EXPECT_EQ(field.pixel(12, 12), expectedBackdrop(12, 12));
}

TEST_F(FrameCopy, MarksOnThePlayfieldLeaveTheStageAlone) {
  field.drawPoint(20, 20, kMark);
  EXPECT_EQ(field.pixel(20, 20), kMark);
  EXPECT_EQ(stage.pixel(20, 20), expectedBackdrop(20, 20));
}

TEST_F(FrameCopy, ClearingTheStageKeepsThePresentedFrame) {
  stage.fillRect(0, 0, 80, 60, kMark);
  field.drawSurface(stage, 0, 0);
  stage.clear();
  EXPECT_EQ(field.pixel(40, 30), kMark) << "the playfield keeps the frame last presented";
  EXPECT_EQ(stage.pixel(40, 30), expectedBackdrop(40, 30));
}

// Both ways a clear restores the background: a picture as wide as the surface
// (copied as one block) and a narrower one (row by row), each short of the
// bottom, which takes the background colour.
TEST(FrameClear, RestoresThePictureAndFillsTheRestWithTheBackgroundColour) {
  for (int pictureWidth : {80, 50}) {
    SCOPED_TRACE(pictureWidth);
    RasterSurface s({80, 60});
    s.setBackgroundColor(kFill);
    s.setBackgroundPicture(backdrop(pictureWidth, 55));
    s.fillRect(0, 0, 80, 60, kMark);
    RasterSurface other({80, 60});
    other.drawSurface(s, 0, 0);  // shared: the clear must not touch the other
    s.clear();
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 80; ++x) {
        const Rgb want = (x < pictureWidth && y < 55) ? expectedBackdrop(x, y) : kFill;
        ASSERT_EQ(s.pixel(x, y), want) << "at " << x << "," << y;
      }
    EXPECT_EQ(other.pixel(79, 59), kMark);
  }
}

}  // namespace
}  // namespace tomiro::raster
