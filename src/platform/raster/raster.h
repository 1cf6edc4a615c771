// Pixel surfaces and pictures on QImage (RGB32), shared by the Qt
// implementation and the simulation so that both draw and read back alike.
#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/inspect.h"
#include "platform/platform.h"

namespace tomiro::raster {

class RasterPicture final : public platform::Picture {
 public:
  explicit RasterPicture(QImage image);
  platform::Size size() const override;
  platform::Rgb pixel(int x, int y) const override;
  const QImage& image() const { return image_; }

 private:
  QImage image_;
};

// The QImage behind any picture of this platform (a copy for foreign ones).
QImage imageOf(const platform::Picture& picture);

// Loads "name" from the resources (":/pictures/<name>.png"); nullptr if missing.
platform::PictureRef loadPicture(const std::string& name);

class RasterSurface final : public platform::Surface {
 public:
  explicit RasterSurface(platform::Size size);
  // One byte a pixel while only black and these colours are drawn; the
  // first other drawing turns it into an ordinary RGB32 surface.
  RasterSurface(platform::Size size, const std::vector<platform::Rgb>& palette);

  platform::Size size() const override;
  void setBackgroundColor(platform::Rgb color) override;
  void setBackgroundPicture(platform::PictureRef picture) override;
  void clear() override;
  void captureBackground() override;
  void drawPicture(const platform::Picture& picture, int x, int y,
                   platform::RasterOp op) override;
  void drawPictureScaled(const platform::Picture& picture, int x, int y, int w, int h,
                         platform::RasterOp op) override;
  void drawSurface(const platform::Surface& source, int x, int y) override;
  void setPen(int width, platform::Rgb color) override;
  int penWidth() const { return penWidth_; }
  platform::Rgb penColor() const { return penColor_; }
  void drawLine(int x1, int y1, int x2, int y2, platform::Rgb color) override;
  void drawPoint(int x, int y, platform::Rgb color) override;
  void fillRect(int x, int y, int w, int h, platform::Rgb color) override;
  void drawBezier(platform::Point p0, platform::Point p1, platform::Point p2,
                  platform::Point p3) override;
  void drawText(int x, int y, const std::string& utf8, const platform::Font& font,
                platform::Rgb color) override;
  platform::Rgb pixel(int x, int y) const override;
  platform::PictureRef snapshot() const;
  bool savePng(const std::string& path) const;

  const QImage& image() const { return image_; }
  // Called after every change, so that a view can schedule a repaint.
  std::function<void()> onChanged;

 private:
  void changed() {
    if (onChanged) onChanged();
  }
  // The palette index of a colour, or -1; always -1 on an RGB32 surface.
  int paletteIndex(platform::Rgb color) const;
  // Leaves the palette for RGB32 before a drawing it cannot hold.
  void widen();
  // Draws src (already at its final size) at (x, y) with the raster op.
  void blit(const QImage& src, int x, int y, platform::RasterOp op);

  QImage image_;
  platform::Rgb background_ = 0;
  QImage backgroundPicture_;
  int penWidth_ = 1;
  platform::Rgb penColor_ = 0;
};

// Qt font for a game font: the requested face, point size and weight.
QFont toQFont(const platform::Font& font);

// An object handed to an inspection as the platform's own type, or
// std::invalid_argument: another platform's object.
template <typename Own, typename Object>
const Own& inspected(const Object& object) {
  if (auto* own = dynamic_cast<const Own*>(&object)) return *own;
  throw std::invalid_argument(
      "inspected an object this platform did not make");
}

// The half of an inspection both platforms share: every surface they make
// is a RasterSurface.
class SurfaceInspection : public platform::Inspection {
 public:
  int penWidth(const platform::Surface& surface) const override;
  platform::Rgb penColor(const platform::Surface& surface) const override;
  platform::PictureRef snapshot(const platform::Surface& surface) const override;
  bool savePng(const platform::Surface& surface, const std::string& path) const override;
};

}  // namespace tomiro::raster
