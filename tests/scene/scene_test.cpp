// Scene coordinates, sprites and read-back on the playfield surfaces.
#include <gtest/gtest.h>

#include "support/harness.h"
#include "core/frame.h"
#include "scene/scene.h"

namespace tomiro {
namespace {

using platform::rgb;
using testing::GameHarness;

// Painted under row 500, this tells surface pixels apart from those the bar covers.
constexpr platform::Rgb kBottom = rgb(0, 128, 128);

// A tiny picture given pixel by pixel.
class GridPicture final : public platform::Picture {
 public:
  GridPicture(int w, int h, std::vector<platform::Rgb> pixels)
      : w_(w), h_(h), pixels_(std::move(pixels)) {}
  platform::Size size() const override { return {w_, h_}; }
  platform::Rgb pixel(int x, int y) const override {
    // Pixels are row-major, so (1, 0) of a 2x1 grid is pixels_[1]; anything outside the grid reads
    // as black (0).
    return (x >= 0 && y >= 0 && x < w_ && y < h_) ? pixels_[y * w_ + x] : 0;
  }

 private:
  int w_, h_;
  std::vector<platform::Rgb> pixels_;
};

TEST(SceneMapping, RoundsHalvesToEven) {
  const std::pair<double, int> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0},
                                          {-1.5, -2}, {130.49, 130}, {130.51, 131}};
  // Exact halves go to the even neighbour (0.5 to 0, 2.5 to 2, -1.5 to -2); other values round to
  // the nearest pixel, so 130.49 gives 130.
  for (auto [v, px] : cases) EXPECT_EQ(scene::toPixel(v), px) << v;
}

class SceneOnBootedGame : public ::testing::Test {
 protected:
  void SetUp() override { h.boot(); }
  GameHarness h;
};

TEST_F(SceneOnBootedGame, ZoneMapRowsMatchPlayfieldRowsBelowTheSurface) {
  MainWindow& f1 = h.game.f1;
  f1.picWATER->setBackgroundColor(rgb(0, 192, 255));
  f1.picWATER->clear();
  // The two points are opposite corners and both edges are inclusive: scene y -24 and -48 become
  // picWATER rows 24 and 48, so row 23, row 49 and column 341 keep the background.
  f1.water.fillRect(300, -24, 340, -48, rgb(255, 0, 0));
  EXPECT_EQ(f1.picWATER->pixel(310, 23), rgb(0, 192, 255));
  EXPECT_EQ(f1.picWATER->pixel(310, 24), rgb(255, 0, 0));
  EXPECT_EQ(f1.picWATER->pixel(310, 48), rgb(255, 0, 0));
  EXPECT_EQ(f1.picWATER->pixel(310, 49), rgb(0, 192, 255));
  EXPECT_EQ(f1.picWATER->pixel(340, 30), rgb(255, 0, 0));
  EXPECT_EQ(f1.picWATER->pixel(341, 30), rgb(0, 192, 255));
  // The same scene point on the playfield is 240 rows further down.
  EXPECT_EQ(f1.play.row(-24), 264);
  EXPECT_EQ(f1.play.row(-48), 288);
  EXPECT_EQ(f1.water.read(310, -24), rgb(255, 0, 0));
}

TEST_F(SceneOnBootedGame, PlayfieldReadUnderTheBarReturnsWhatThePlayerSees) {
  MainWindow& f1 = h.game.f1;
  f1.picP->surface()->fillRect(0, 500, 800, 100, kBottom);
  // Scene y -270 is playfield row 510, above where the bar begins.
  EXPECT_EQ(f1.play.read(400, 240 - 510), kBottom) << "above the bar the surface decides";
  // Rows 514 to 599 read what the bar shows, not kBottom, both mid-screen and at column 5.
  for (int row : {514, 540, 599}) {
    EXPECT_NE(f1.play.read(400, 240 - row), kBottom) << "row " << row;
    EXPECT_NE(f1.play.read(5, 240 - row), kBottom) << "row " << row;
  }
  EXPECT_EQ(f1.play.read(700, 240 - 590), rgb(0, 0, 0)) << "the bar's own black";
}

TEST_F(SceneOnBootedGame, MarksOnThePlayfieldLastUntilTheNextFrame) {
  MainWindow& f1 = h.game.f1;
  core::presentStandingAngler(h.game);
  f1.play.drawPoint(400, 100, rgb(255, 255, 0));
  EXPECT_EQ(f1.play.read(400, 100), rgb(255, 255, 0));
  // Presenting the next frame takes the playfield's point from the background again, wiping the
  // mark.
  core::present(h.game);
  EXPECT_EQ(f1.play.read(400, 100), f1.back.read(400, 100));
  EXPECT_NE(f1.play.read(400, 100), rgb(255, 255, 0));
}

TEST_F(SceneOnBootedGame, BothFeetEndAtColumnSixty) {
  MainWindow& f1 = h.game.f1;
  // Pose 0 draws imgFOOT[0] from column 41 and pose 18 imgFOOT[1] from 36; for each to end at
  // column 60 their widths must be 20 and 25.
  for (int pose : {0, 18}) {
    core::composeFrame(h.game, pose);
    const auto& foot = pose == 18 ? h.game.pics.imgFOOT[1] : h.game.pics.imgFOOT[0];
    const int left = pose == 18 ? 36 : 41;
    EXPECT_EQ(left + foot->size().w - 1, 60);
    // The foot sits from row 200, so column 60 of picBACK must match the foot's last column row
    // for row.
    for (int row = 200; row < 238; ++row)
      EXPECT_EQ(f1.picBACK->pixel(60, row), foot->pixel(60 - left, row - 200)) << row;
  }
}

TEST_F(SceneOnBootedGame, SpriteShowsItsPictureWhereTheMaskIsBlackOnly) {
  MainWindow& f1 = h.game.f1;
  const platform::Rgb w = rgb(255, 255, 255), k = 0, red = rgb(200, 10, 10);
  GridPicture mask(2, 1, {k, w});
  GridPicture picture(2, 1, {red, k});
  f1.picBACK->fillRect(100, 100, 2, 1, rgb(1, 2, 3));
  // Scene y 140 is picBACK row 100, the row filled above.
  f1.back.drawSprite(mask, picture, 100, 240 - 100);
  EXPECT_EQ(f1.picBACK->pixel(100, 100), red);
  EXPECT_EQ(f1.picBACK->pixel(101, 100), rgb(1, 2, 3));
}

TEST_F(SceneOnBootedGame, ScaledMasksStayBlackAndWhite) {
  MainWindow& f1 = h.game.f1;
  const platform::Rgb w = rgb(255, 255, 255), k = 0;
  // A 2x2 checkerboard is stretched to 37x23 and ANDed onto white; any blending would leave greys,
  // so every pixel must stay pure black or white.
  GridPicture mask(2, 2, {k, w, w, k});
  f1.picBACK->fillRect(0, 0, 100, 100, w);
  f1.back.drawPictureScaled(mask, 0, 240, 37, 23, platform::RasterOp::And);
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x) {
      const auto c = f1.picBACK->pixel(x, y);
      EXPECT_TRUE(c == w || c == k) << x << "," << y;
    }
}

}  // namespace
}  // namespace tomiro
