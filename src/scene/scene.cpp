// Scene coordinates over pixel surfaces.
#include "scene/scene.h"

#include <algorithm>
#include <cmath>

namespace tomiro::scene {

// std::nearbyint rounds in the current rounding mode, which by default goes to nearest with halves
// to even: 2.5 gives 2, 3.5 gives 4, and -2.5 gives -2.
int toPixel(double v) { return static_cast<int>(std::nearbyint(v)); }

void SceneSurface::drawPicture(const Picture& picture, double x, double y, RasterOp op) const {
  surface_->drawPicture(picture, column(x), row(y), op);
}

void SceneSurface::drawPictureScaled(const Picture& picture, double x, double y, int w, int h,
                                     RasterOp op) const {
  surface_->drawPictureScaled(picture, column(x), row(y), w, h, op);
}

void SceneSurface::drawSprite(const Picture& mask, const Picture& picture, double x,
                              double y) const {
  // The order matters. The AND with the mask prepares the area first, then the XOR adds the
  // picture; done the other way round, the mask would act on the picture's colours.
  drawPicture(mask, x, y, RasterOp::And);
  drawPicture(picture, x, y, RasterOp::Xor);
}

void SceneSurface::drawSpriteScaled(const Picture& mask, const Picture& picture, double x,
                                    double y, int w, int h) const {
  drawPictureScaled(mask, x, y, w, h, RasterOp::And);
  drawPictureScaled(picture, x, y, w, h, RasterOp::Xor);
}

void SceneSurface::drawLine(double x1, double y1, double x2, double y2, Rgb color) const {
  surface_->drawLine(column(x1), row(y1), column(x2), row(y2), color);
}

void SceneSurface::drawPoint(double x, double y, Rgb color) const {
  surface_->drawPoint(column(x), row(y), color);
}

void SceneSurface::fillRect(double x1, double y1, double x2, double y2, Rgb color) const {
  // The corners may come in any order. min finds the top-left, and the +1 counts both edges. On
  // the playfield, (10, 5) to (12, 3) gives columns 10–12 and rows 235–237, so a 3×3 fill.
  const int c1 = column(x1), c2 = column(x2), r1 = row(y1), r2 = row(y2);
  const int left = std::min(c1, c2), top = std::min(r1, r2);
  surface_->fillRect(left, top, std::abs(c2 - c1) + 1, std::abs(r2 - r1) + 1, color);
}

void SceneSurface::copyFrom(const Surface& source, double x, double y) const {
  // The scene point becomes a pixel through column and row. On the playfield, scene (0, 240) puts
  // the source's corner at pixel (0, 0).
  surface_->drawSurface(source, column(x), row(y));
}

Rgb SceneSurface::read(double x, double y) const {
  const int c = column(x), r = row(y);
  // The cover is consulted only while it is visible and only for rows at or below coverTop. Its
  // columns are taken to be the surface's own columns, and its rows are offset by coverTop.
  if (cover_ && r >= coverTop_ && cover_->visible()) {
    const platform::Rect g = cover_->geometry();
    // A point beyond the cover's width or height falls through to the surface beneath it.
    if (c >= 0 && c < g.w && r - coverTop_ < g.h) return cover_->visiblePixel(c, r - coverTop_);
  }
  return surface_->pixel(c, r);
}

}  // namespace tomiro::scene
