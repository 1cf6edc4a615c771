// Pixel surfaces and pictures on QImage (RGB32).
#include "platform/raster/raster.h"

#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstring>

namespace tomiro::raster {
namespace {

constexpr QRgb kOpaque = 0xff000000u;

// Rgb holds red in bits 16–23, green in 8–15 and blue in 0–7; any higher bits are ignored.
QColor toQColor(platform::Rgb c) { return QColor((c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff); }

// Every scanline cast to QRgb in this file relies on this format; an image already in RGB32 is
// returned unconverted.
QImage asRgb32(QImage image) {
  if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
  return image;
}

}  // namespace

RasterPicture::RasterPicture(QImage image) : image_(asRgb32(std::move(image))) {}

platform::Size RasterPicture::size() const { return {image_.width(), image_.height()}; }

platform::Rgb RasterPicture::pixel(int x, int y) const {
  // Reads outside the picture give 0 (black) rather than failing, and the alpha byte is masked so
  // results compare equal to plain Rgb values.
  if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return 0;
  return image_.pixel(x, y) & 0xffffffu;
}

namespace {

// A picture or surface of another kind, read a pixel at a time.
template <typename Source>
QImage readPixels(const Source& source) {
  const platform::Size s = source.size();
  QImage image(s.w, s.h, QImage::Format_RGB32);
  for (int y = 0; y < s.h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    // Rgb carries no alpha, so each pixel is forced opaque to match the surfaces' own pixels.
    for (int x = 0; x < s.w; ++x) line[x] = kOpaque | source.pixel(x, y);
  }
  return image;
}

}  // namespace

QImage imageOf(const platform::Picture& picture) {
  if (auto* raster = dynamic_cast<const RasterPicture*>(&picture)) return raster->image();
  // Foreign pictures cost one virtual pixel() call per pixel.
  return readPixels(picture);
}

// For example "title" is read from ":/pictures/title.png"; a missing file and an image Qt cannot
// decode both give nullptr.
platform::PictureRef loadPicture(const std::string& name) {
  const QString path = QStringLiteral(":/pictures/") + QString::fromStdString(name) +
                       QStringLiteral(".png");
  if (!QFile::exists(path)) return nullptr;
  QImage image(path);
  if (image.isNull()) return nullptr;
  return std::make_shared<RasterPicture>(std::move(image));
}

QFont toQFont(const platform::Font& font) {
  QFont f;
  if (!font.family.empty()) f.setFamily(QString::fromStdString(font.family));
  // A size below 1 becomes 1, and with antialiasing off glyph edges are not blended into
  // in-between colours.
  f.setPointSize(std::max(1, font.pointSize));
  f.setBold(font.bold);
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

// A zero or negative size still gives a 1×1 image, and the surface starts opaque black.
RasterSurface::RasterSurface(platform::Size size)
    : image_(std::max(1, size.w), std::max(1, size.h), QImage::Format_RGB32) {
  image_.fill(kOpaque);
}

RasterSurface::RasterSurface(platform::Size size, const std::vector<platform::Rgb>& palette)
    : image_(std::max(1, size.w), std::max(1, size.h), QImage::Format_Indexed8) {
  // Index 0 is always black; palette colours follow in order, skipping duplicates and black, up to
  // 256 entries. For example {red, black, red} gives the table {black, red}, and fill(0) starts
  // the surface black.
  QList<QRgb> table{kOpaque};
  for (platform::Rgb c : palette)
    if (!table.contains(kOpaque | c) && table.size() < 256) table.push_back(kOpaque | c);
  image_.setColorTable(table);
  image_.fill(0);
}

int RasterSurface::paletteIndex(platform::Rgb color) const {
  if (image_.format() != QImage::Format_Indexed8) return -1;
  // A colour left out of a full table also gives -1, so drawing it widens the surface.
  return static_cast<int>(image_.colorTable().indexOf(kOpaque | color));
}

void RasterSurface::widen() {
  // The conversion is one way: no call here turns an RGB32 surface back into a palette.
  if (image_.format() == QImage::Format_Indexed8) image_ = image_.convertToFormat(QImage::Format_RGB32);
}

platform::Size RasterSurface::size() const { return {image_.width(), image_.height()}; }

void RasterSurface::setBackgroundColor(platform::Rgb color) { background_ = color; }

void RasterSurface::setBackgroundPicture(platform::PictureRef picture) {
  // A null picture removes the background picture; imageOf of a RasterPicture is always RGB32,
  // which the row copies in clear() rely on.
  backgroundPicture_ = picture ? imageOf(*picture) : QImage();
}

void RasterSurface::clear() {
  const int w = image_.width(), h = image_.height();
  // While the surface is still a palette, the background colour is in the table and there is no
  // picture, one byte per pixel is filled and the surface stays indexed.
  if (const int index = paletteIndex(background_); index >= 0 && backgroundPicture_.isNull()) {
    // Same replace-instead-of-copy as below, keeping the colour table.
    if (!image_.isDetached()) {
      QImage fresh(w, h, QImage::Format_Indexed8);
      fresh.setColorTable(image_.colorTable());
      image_ = fresh;
    }
    image_.fill(static_cast<uint>(index));
    changed();
    return;
  }
  widen();
  // Every pixel is overwritten: an image still shared with another surface
  // (see drawSurface) is replaced instead of copied first.
  if (!image_.isDetached()) image_ = QImage(w, h, QImage::Format_RGB32);
  // The part of the picture that fits; a null picture has width 0, so pw and ph are 0 and every
  // row is just the fill colour.
  const int pw = std::min(w, backgroundPicture_.width());
  const int ph = std::min(h, backgroundPicture_.height());
  const QRgb fill = kOpaque | background_;
  auto* bits = reinterpret_cast<QRgb*>(image_.bits());
  const qsizetype stride = image_.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
  int y = 0;
  // One block needs equal row lengths in bytes: a 640-wide picture on a 640-wide surface is copied
  // at once, an 800-wide one row by row.
  if (pw == w && ph > 0 && backgroundPicture_.bytesPerLine() == image_.bytesPerLine()) {
    // Rows the background picture covers whole are one block.
    std::memcpy(bits, backgroundPicture_.constBits(),
                static_cast<std::size_t>(image_.bytesPerLine()) * static_cast<std::size_t>(ph));
    y = ph;
  }
  for (; y < h; ++y) {
    QRgb* line = bits + y * stride;
    int x0 = 0;
    // Rows the picture reaches start with its first pw pixels and are filled to the right with the
    // colour; lower rows get the colour only.
    if (y < ph) {
      std::memcpy(line, backgroundPicture_.constScanLine(y), sizeof(QRgb) * pw);
      x0 = pw;
    }
    std::fill(line + x0, line + w, fill);
  }
  changed();
}

void RasterSurface::captureBackground() {
  // copy() gives the background its own pixels, so later drawing on the surface does not alter it.
  backgroundPicture_ = image_.format() == QImage::Format_RGB32
                           ? image_.copy()
                           : image_.convertToFormat(QImage::Format_RGB32);
}

void RasterSurface::blit(const QImage& src, int x, int y, platform::RasterOp op) {
  // Widened first because every row is written as QRgb; src must already be RGB32.
  widen();
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(image_.width(), x + src.width());
  const int y1 = std::min(image_.height(), y + src.height());
  // Clipping example: x = -5, a 20-wide source and a 100-wide surface give x0 = 0, x1 = 15, and
  // each source row is read from column 5.
  if (x0 >= x1 || y0 >= y1) return;
  for (int row = y0; row < y1; ++row) {
    auto* dst = reinterpret_cast<QRgb*>(image_.scanLine(row)) + x0;
    const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(row - y)) + (x0 - x);
    const int n = x1 - x0;
    switch (op) {
      case platform::RasterOp::Copy:
        std::memcpy(dst, s, sizeof(QRgb) * n);
        break;
      case platform::RasterOp::And:
        // The result is made opaque again after the AND.
        for (int i = 0; i < n; ++i) dst[i] = kOpaque | (dst[i] & s[i]);
        break;
      case platform::RasterOp::Xor:
        // XOR of two opaque alphas is 0, so alpha is masked off and set again; white XOR white
        // gives opaque black.
        for (int i = 0; i < n; ++i) dst[i] = kOpaque | ((dst[i] ^ s[i]) & 0xffffffu);
        break;
    }
  }
  changed();
}

void RasterSurface::drawPicture(const platform::Picture& picture, int x, int y,
                                platform::RasterOp op) {
  if (auto* raster = dynamic_cast<const RasterPicture*>(&picture))
    blit(raster->image(), x, y, op);
  else
    blit(imageOf(picture), x, y, op);
}

void RasterSurface::drawPictureScaled(const platform::Picture& picture, int x, int y, int w,
                                      int h, platform::RasterOp op) {
  // A zero or negative size draws nothing; a picture already at the size is drawn without scaling.
  if (w <= 0 || h <= 0) return;
  const QImage src = imageOf(picture);
  if (src.width() == w && src.height() == h) {
    blit(src, x, y, op);
    return;
  }
  // Nearest neighbour keeps masks pure black and white.
  blit(src.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation), x, y, op);
}

void RasterSurface::drawSurface(const platform::Surface& source, int x, int y) {
  if (auto* raster = dynamic_cast<const RasterSurface*>(&source)) {
    // Only a whole copy at the origin of an equal-sized surface takes this path; a palette target
    // takes the source image in whatever format it has, an RGB32 target converts an indexed
    // source.
    if (x == 0 && y == 0 && raster->image_.size() == image_.size()) {
      // A whole copy shares the pixels until either surface draws again.
      image_ = image_.format() == QImage::Format_Indexed8 ? raster->image_ : asRgb32(raster->image_);
      changed();
      return;
    }
    // Partial copies always use the Copy op, clipped as in blit.
    blit(asRgb32(raster->image_), x, y, platform::RasterOp::Copy);
    return;
  }
  blit(readPixels(source), x, y, platform::RasterOp::Copy);
}

void RasterSurface::setPen(int width, platform::Rgb color) {
  // Widths below 1 become 1.
  penWidth_ = std::max(1, width);
  penColor_ = color;
}

void RasterSurface::drawLine(int x1, int y1, int x2, int y2, platform::Rgb color) {
  widen();
  QPainter painter(&image_);
  // The colour comes from the argument, the width from setPen; round caps close the ends.
  QPen pen(toQColor(color));
  pen.setWidth(penWidth_);
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  painter.drawLine(x1, y1, x2, y2);
  painter.end();
  changed();
}

void RasterSurface::drawPoint(int x, int y, platform::Rgb color) {
  // A one-pixel pen writes the pixel directly; a palette surface stays indexed when the colour is
  // in its table, and changed() is called even for a point outside the surface.
  if (penWidth_ <= 1) {
    const bool inside = x >= 0 && y >= 0 && x < image_.width() && y < image_.height();
    if (const int index = paletteIndex(color); index >= 0) {
      if (inside) image_.scanLine(y)[x] = static_cast<uchar>(index);
      changed();
      return;
    }
    widen();
    if (inside) reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = kOpaque | color;
    changed();
    return;
  }
  // A thick point is a filled square centred on the pixel, as wide as the pen.
  const int half = penWidth_ / 2;
  // Pen 4 at (10, 10) fills x 8 to 11: half is 2, so the square starts 2 before the point.
  fillRect(x - half, y - half, penWidth_, penWidth_, color);
}

void RasterSurface::fillRect(int x, int y, int w, int h, platform::Rgb color) {
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(image_.width(), x + w), y1 = std::min(image_.height(), y + h);
  if (const int index = paletteIndex(color); index >= 0) {
    for (int row = y0; row < y1; ++row) {
      uchar* line = image_.scanLine(row);
      // std::max(x0, x1) keeps the range empty, never reversed, when the rectangle lies left of
      // the surface or has a negative width.
      std::fill(line + x0, line + std::max(x0, x1), static_cast<uchar>(index));
    }
    changed();
    return;
  }
  widen();
  const QRgb c = kOpaque | color;
  for (int row = y0; row < y1; ++row) {
    auto* line = reinterpret_cast<QRgb*>(image_.scanLine(row));
    std::fill(line + x0, line + std::max(x0, x1), c);
  }
  changed();
}

void RasterSurface::drawBezier(platform::Point p0, platform::Point p1, platform::Point p2,
                               platform::Point p3) {
  QPainterPath path(QPointF(p0.x, p0.y));
  path.cubicTo(QPointF(p1.x, p1.y), QPointF(p2.x, p2.y), QPointF(p3.x, p3.y));
  widen();
  QPainter painter(&image_);
  // Unlike drawLine, the colour comes from setPen, and the curve is only stroked, never filled.
  QPen pen(toQColor(penColor_));
  pen.setWidth(penWidth_);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(path);
  painter.end();
  changed();
}

void RasterSurface::drawText(int x, int y, const std::string& utf8, const platform::Font& font,
                             platform::Rgb color) {
  widen();
  QPainter painter(&image_);
  const QFont f = toQFont(font);
  painter.setFont(f);
  painter.setPen(toQColor(color));
  const QFontMetrics metrics(f, &image_);
  // y is the top of the text; QPainter places text on its baseline, so the font's ascent is added.
  painter.drawText(x, y + metrics.ascent(), QString::fromStdString(utf8));
  painter.end();
  changed();
}

platform::Rgb RasterSurface::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return 0;
  // A palette surface reads the colour its index names in the table.
  if (image_.format() == QImage::Format_Indexed8)
    return image_.color(image_.constScanLine(y)[x]) & 0xffffffu;
  return reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x] & 0xffffffu;
}

platform::PictureRef RasterSurface::snapshot() const {
  // copy() gives the snapshot its own pixels, so later drawing does not change it.
  return std::make_shared<RasterPicture>(image_.copy());
}

bool RasterSurface::savePng(const std::string& path) const {
  return image_.save(QString::fromStdString(path), "PNG");
}

int SurfaceInspection::penWidth(const platform::Surface& surface) const {
  // Each inspection throws std::invalid_argument through inspected when handed a surface that is
  // not a RasterSurface.
  return inspected<RasterSurface>(surface).penWidth();
}

platform::Rgb SurfaceInspection::penColor(const platform::Surface& surface) const {
  return inspected<RasterSurface>(surface).penColor();
}

platform::PictureRef SurfaceInspection::snapshot(const platform::Surface& surface) const {
  return inspected<RasterSurface>(surface).snapshot();
}

bool SurfaceInspection::savePng(const platform::Surface& surface, const std::string& path) const {
  return inspected<RasterSurface>(surface).savePng(path);
}

}  // namespace tomiro::raster
