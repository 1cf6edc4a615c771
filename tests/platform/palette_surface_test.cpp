// A palette surface (the zone map's one byte a pixel) must read back exactly
// what an ordinary surface given the same drawings reads back, and stay small
// while only its colours are drawn.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "platform/raster/raster.h"

namespace tomiro::raster {
namespace {

using platform::rgb;
using platform::Rgb;

constexpr Rgb kSky = rgb(0, 192, 255);
constexpr Rgb kMagenta = rgb(255, 0, 255);
constexpr Rgb kWhite = rgb(255, 255, 255);
constexpr Rgb kOther = rgb(1, 2, 3);

struct Step {
  std::string what;
  std::function<void(platform::Surface&)> draw;
  bool staysIndexed;  // only palette colours so far
};

void expectSame(const RasterSurface& palette, const RasterSurface& plain) {
  for (int y = 0; y < 36; ++y)
    for (int x = 0; x < 80; ++x)
      ASSERT_EQ(palette.pixel(x, y), plain.pixel(x, y)) << "at " << x << "," << y;
  const auto a = palette.snapshot(), b = plain.snapshot();
  for (int y = 0; y < 36; y += 7)
    for (int x = 0; x < 80; x += 5) ASSERT_EQ(a->pixel(x, y), b->pixel(x, y));
}

TEST(PaletteSurfaceTest, ReadsBackWhatAnOrdinarySurfaceReadsBack) {
  const std::vector<Step> steps = {
      {"fresh: black", [](platform::Surface&) {}, true},
      {"cleared to the background colour",
       [](platform::Surface& s) {
         s.setBackgroundColor(kSky);
         s.clear();
       },
       true},
      {"zones, one cut by the edges",
       [](platform::Surface& s) {
         s.fillRect(10, 5, 20, 8, kMagenta);
         s.fillRect(70, 30, 20, 20, kWhite);
         s.fillRect(-5, -5, 8, 8, kMagenta);
       },
       true},
      {"a point in a palette colour", [](platform::Surface& s) { s.drawPoint(40, 20, kWhite); }, true},
      {"cleared again", [](platform::Surface& s) { s.clear(); }, true},
      {"a colour outside the palette", [](platform::Surface& s) { s.fillRect(3, 3, 4, 4, kOther); },
       false},
      {"a line", [](platform::Surface& s) { s.drawLine(0, 35, 79, 0, kMagenta); }, false},
      {"its own content as background, cleared",
       [](platform::Surface& s) {
         s.captureBackground();
         s.fillRect(0, 0, 80, 36, kWhite);
         s.clear();
       },
       false},
  };
  RasterSurface palette({80, 36}, {kSky, kMagenta, kWhite});
  RasterSurface plain({80, 36});
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.draw(palette);
    step.draw(plain);
    expectSame(palette, plain);
    EXPECT_EQ(palette.image().format() == QImage::Format_Indexed8, step.staysIndexed);
    if (step.staysIndexed) {
      EXPECT_LT(palette.image().sizeInBytes(), 80 * 36 * 2);
    }
  }
}

TEST(PaletteSurfaceTest, CopiesToAndFromOrdinarySurfaces) {
  RasterSurface palette({80, 36}, {kSky, kMagenta});
  palette.setBackgroundColor(kSky);
  palette.clear();
  palette.fillRect(20, 10, 30, 10, kMagenta);

  // A whole copy, and one at an offset, onto an ordinary surface.
  RasterSurface whole({80, 36});
  whole.drawSurface(palette, 0, 0);
  expectSame(palette, whole);
  whole.fillRect(0, 0, 5, 5, kOther);  // drawing on the copy leaves the source alone
  EXPECT_EQ(palette.pixel(1, 1), kSky);
  EXPECT_EQ(whole.pixel(1, 1), kOther);

  RasterSurface shifted({80, 36});
  shifted.drawSurface(palette, 10, 0);
  EXPECT_EQ(shifted.pixel(30, 15), kMagenta);
  EXPECT_EQ(shifted.pixel(5, 15), 0u);

  // An ordinary surface copied onto a palette surface.
  RasterSurface source({80, 36});
  source.fillRect(0, 0, 80, 36, kOther);
  palette.drawSurface(source, 0, 0);
  EXPECT_EQ(palette.pixel(40, 15), kOther);
  palette.fillRect(0, 0, 2, 2, kMagenta);
  EXPECT_EQ(palette.pixel(1, 1), kMagenta);
  EXPECT_EQ(source.pixel(1, 1), kOther);
}

}  // namespace
}  // namespace tomiro::raster
