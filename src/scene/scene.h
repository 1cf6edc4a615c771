// Scene coordinates over pixel surfaces: x to the right, y upward, 0 at the
// water line. The playfield maps scene y = 240 to pixel row 0; the zone map
// maps scene y = 0 to its row 0. Real coordinates round to the nearest pixel,
// halves to even.
#pragma once

#include "platform/platform.h"

namespace tomiro::scene {

using platform::Picture;
using platform::RasterOp;
using platform::Rgb;
using platform::Surface;

// Scene to pixel, rounding halves to even.
int toPixel(double v);

class SceneSurface {
 public:
  // rowOfZero: pixel row of scene y = 0 (240 on the playfield, 0 on the zone map).
  SceneSurface() = default;
  SceneSurface(Surface* surface, int rowOfZero) : surface_(surface), rowOfZero_(rowOfZero) {}

  // A control lying over the rows from coverTop down: reads there return what
  // the player sees on that control, never what lies beneath it.
  void setCover(const platform::Control* cover, int coverTop) {
    cover_ = cover;
    coverTop_ = coverTop;
  }

  Surface& raw() const { return *surface_; }
  int column(double x) const { return toPixel(x); }
  int row(double y) const { return rowOfZero_ - toPixel(y); }

  void drawPicture(const Picture& picture, double x, double y,
                   RasterOp op = RasterOp::Copy) const;
  void drawPictureScaled(const Picture& picture, double x, double y, int w, int h,
                         RasterOp op = RasterOp::Copy) const;
  // Mask with AND, then the picture with XOR, at natural size.
  void drawSprite(const Picture& mask, const Picture& picture, double x, double y) const;
  // The same, scaled to w × h pixels extending right and down from (x, y).
  void drawSpriteScaled(const Picture& mask, const Picture& picture, double x, double y,
                        int w, int h) const;
  void drawLine(double x1, double y1, double x2, double y2, Rgb color) const;
  void drawPoint(double x, double y, Rgb color) const;
  // Filled rectangle from corner (x1, y1) to corner (x2, y2), both included.
  void fillRect(double x1, double y1, double x2, double y2, Rgb color) const;
  // Copies the whole of `source` with its top-left corner at scene point (x, y).
  void copyFrom(const Surface& source, double x, double y) const;
  Rgb read(double x, double y) const;

 private:
  Surface* surface_ = nullptr;
  int rowOfZero_ = 0;
  const platform::Control* cover_ = nullptr;
  int coverTop_ = 0;
};

}  // namespace tomiro::scene
