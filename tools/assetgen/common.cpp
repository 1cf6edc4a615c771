// Canvases, sprite pairs, colour helpers, noise, quantizing and the output catalogue.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImageWriter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "art.h"

namespace assetgen {

namespace {
// Hashes a lattice index with a seed into a value in [-1, 1). Because * binds tighter than ^, the
// index is multiplied first and then XORed with the seed copied into both 32-bit halves; the
// shifts and the multiply that follow spread every input bit through the word. The top 53 bits (h
// >> 11) divided by 2^53 lie in [0, 1), and the last step stretches that to [-1, 1).
double lattice(std::int64_t i, std::uint32_t seed) {
  std::uint64_t h = std::uint64_t(i) * 0x9E3779B97F4A7C15ull ^ (std::uint64_t(seed) << 32 | seed);
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 29;
  return double(h >> 11) / 9007199254740992.0 * 2.0 - 1.0;
}
}  // namespace

// One-dimensional value noise. The hashed values at the two integers around x are blended with the
// smoothstep curve s = t²(3 − 2t), so the result is continuous, flat at each integer, stays in
// [-1, 1] and equals lattice(i) exactly when x is whole. Example: x = 2.25 gives t = 0.25 and s =
// 0.15625, so 0.84375 of lattice(2) plus 0.15625 of lattice(3).
double noise1(double x, std::uint32_t seed) {
  const double f = std::floor(x);
  const double t = x - f;
  const double s = t * t * (3 - 2 * t);
  const auto i = std::int64_t(f);
  return lattice(i, seed) * (1 - s) + lattice(i + 1, seed) * s;
}

// Format_RGB32 has no alpha channel, so any transparency in fill is dropped and the canvas is
// fully opaque.
QImage opaqueCanvas(int w, int h, QColor fill) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(fill);
  return image;
}

// Every pixel starts transparent, so only what is painted later has any coverage for spriteFrom to
// find.
QImage clearCanvas(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

void smooth(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
}

// Splits painted art into a picture and a mask of the same size. A pixel counts as covered when
// its alpha reaches alphaThreshold (0–255). Covered pixels are black in the mask and keep their
// colour, made opaque, in the picture. Uncovered pixels are white in the mask and black in the
// picture.
Sprite spriteFrom(const QImage& art, int alphaThreshold) {
  // Non-premultiplied ARGB32 keeps the full colour of half-transparent edge pixels, so their
  // opaque copy in the picture is not darkened by their alpha.
  const QImage src = art.convertToFormat(QImage::Format_ARGB32);
  Sprite s{QImage(src.size(), QImage::Format_RGB32), QImage(src.size(), QImage::Format_RGB32)};
  for (int y = 0; y < src.height(); ++y) {
    const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    QRgb* pic = reinterpret_cast<QRgb*>(s.picture.scanLine(y));
    QRgb* mask = reinterpret_cast<QRgb*>(s.mask.scanLine(y));
    for (int x = 0; x < src.width(); ++x) {
      const bool covered = qAlpha(in[x]) >= alphaThreshold;
      mask[x] = covered ? 0xff000000 : 0xffffffff;
      pic[x] = covered ? (0xff000000 | in[x]) : 0xff000000;
    }
  }
  // Only the picture is scrubbed; the mask stays pure black and white.
  scrubBottomColour(s.picture);
  return s;
}

// Rewrites every pixel whose RGB matches kBottom, whatever its alpha, to one fixed other colour,
// so a scrubbed image never holds the kBottom colour.
void scrubBottomColour(QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] | 0xff000000) == kBottom) line[x] = 0xff00817f;
  }
}

// The painter's default source-over compositing blends art's alpha onto base at (x, y). The
// painter ends when it goes out of scope.
void over(QImage& base, const QImage& art, int x, int y) {
  QPainter p(&base);
  p.drawImage(x, y, art);
}

// Blends all four channels linearly in floating point. Because t is clamped first, t = 0 gives a
// and t = 1 gives b. Example: black to white at t = 0.25 gives 0.25 in each colour channel.
QColor mix(QColor a, QColor b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                          float(a.greenF() + (b.greenF() - a.greenF()) * t),
                          float(a.blueF() + (b.blueF() - a.blueF()) * t),
                          float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// A factor below 1 scales the colour towards black; a factor above 1 moves it towards white by
// factor − 1. Either way c keeps its alpha. Example: 0.85 keeps 85% of each channel, 1.3 goes 30%
// of the way to white, and 2 or more gives white.
QColor shade(QColor c, double factor) {
  if (factor < 1) return mix(QColor(0, 0, 0, c.alpha()), c, factor);
  return mix(c, QColor(255, 255, 255, c.alpha()), factor - 1);
}

// Median-cut reduction to at most n colours. All pixels start in one box, and the box and channel
// with the widest spread are split again and again. Each box's mean then becomes a palette colour,
// and every pixel is replaced by its nearest palette colour.
QImage quantize(const QImage& image, int n) {
  const QImage src = image.convertToFormat(QImage::Format_RGB32);
  std::vector<QRgb> pixels;
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x) pixels.push_back(src.pixel(x, y) | 0xff000000);
  std::vector<std::vector<QRgb>> boxes{pixels};
  auto channel = [](QRgb c, int k) { return k == 0 ? qRed(c) : k == 1 ? qGreen(c) : qBlue(c); };
  // Split the box with the widest channel range until there are n boxes.
  while (int(boxes.size()) < n) {
    int best = -1, bestRange = 0, bestChannel = 0;
    for (int b = 0; b < int(boxes.size()); ++b) {
      for (int k = 0; k < 3; ++k) {
        int lo = 255, hi = 0;
        for (QRgb c : boxes[b]) lo = std::min(lo, channel(c, k)), hi = std::max(hi, channel(c, k));
        if (hi - lo > bestRange) best = b, bestRange = hi - lo, bestChannel = k;
      }
    }
    // best stays −1 once every box holds a single value in each channel, so an image with fewer
    // distinct colours than n stops early with fewer boxes.
    if (best < 0) break;
    auto& box = boxes[best];
    // The box is split at its median along the chosen channel: the lower half stays in place and
    // the upper half becomes a new box. A chosen box always has a range above zero, so it has at
    // least two pixels and both halves are non-empty.
    std::stable_sort(box.begin(), box.end(), [&](QRgb a, QRgb b) {
      return channel(a, bestChannel) < channel(b, bestChannel);
    });
    std::vector<QRgb> upper(box.begin() + box.size() / 2, box.end());
    box.resize(box.size() / 2);
    boxes.push_back(std::move(upper));
  }
  std::vector<QRgb> palette;
  for (const auto& box : boxes) {
    if (box.empty()) continue;
    long r = 0, g = 0, b = 0;
    for (QRgb c : box) r += qRed(c), g += qGreen(c), b += qBlue(c);
    const long k = long(box.size());
    // Adding k / 2 before dividing rounds the mean to the nearest value. Example: reds of 10 and
    // 13 give (23 + 1) / 2 = 12.
    palette.push_back(qRgb(int((r + k / 2) / k), int((g + k / 2) / k), int((b + k / 2) / k)));
  }
  QImage result = src;
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x) {
      const QRgb c = src.pixel(x, y);
      QRgb best = palette.front();
      int bestD = 1 << 30;
      for (QRgb p : palette) {
        const int dr = qRed(p) - qRed(c), dg = qGreen(p) - qGreen(c), db = qBlue(p) - qBlue(c);
        // Weighted squared distance that counts green most and blue least. The strict < keeps the
        // earlier palette colour on a tie. The start value 1 << 30 is above the largest possible d
        // of 9 × 255².
        const int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
        if (d < bestD) bestD = d, best = p;
      }
      result.setPixel(x, y, best);
    }
  // Averaged palette colours can land on kBottom, so the result is scrubbed again.
  scrubBottomColour(result);
  return result;
}

// Encodes at the highest zlib level, and keepAlpha chooses ARGB32 or RGB32 output. If encoding
// fails, the whole program exits with status 1.
QByteArray pngBytes(const QImage& image, bool keepAlpha) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  writer.setCompression(9);
  QImage plain = image.convertToFormat(keepAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  // Fixing the resolution means the same pixels always encode to the same bytes whatever metadata
  // the input carried, which lets write() skip unchanged files.
  plain.setDotsPerMeterX(3780);  // 96 dpi, fixed
  plain.setDotsPerMeterY(3780);
  if (!writer.write(plain)) {
    std::fprintf(stderr, "assetgen: cannot encode a PNG\n");
    std::exit(1);
  }
  return bytes;
}

// Stores the image twice: in pictures_ in call order, for the contact sheet, and as
// pictures/<name>.png through file(), which exits on a repeated name.
void Catalogue::picture(const QString& name, const QImage& image) {
  QImage plain = image.convertToFormat(QImage::Format_RGB32);
  // Only the backgrounds may carry the bank colour.
  if (!name.startsWith(QStringLiteral("form1/imgBACK_"))) scrubBottomColour(plain);
  pictures_.emplace_back(name, plain);
  file(QStringLiteral("pictures/") + name + QStringLiteral(".png"), pngBytes(plain));
}

// Both halves go through picture(), so the mask is also stored, scrubbed and checked for a
// repeated name.
void Catalogue::sprite(const QString& pictureName, const QString& maskName, const Sprite& s) {
  picture(pictureName, s.picture);
  picture(maskName, s.mask);
}

// A path may be added only once; a repeat stops the program with status 1. Paths with embed set
// are also listed in assets.qrc by write().
void Catalogue::file(const QString& path, const QByteArray& bytes, bool embed) {
  if (files_.count(path)) {
    std::fprintf(stderr, "assetgen: %s written twice\n", qPrintable(path));
    std::exit(1);
  }
  files_[path] = bytes;
  if (embed) embedded_.push_back(path);
}

bool Catalogue::write(const QString& dir) const {
  QDir root(dir);
  // Writes each file under dir, creating its folders as needed, and returns false at the first
  // failure with the earlier files already written.
  for (const auto& [path, bytes] : files_) {
    const QString full = root.filePath(path);
    QDir().mkpath(QFileInfo(full).absolutePath());
    // Leave identical files alone so that their time stamps do not change.
    QFile existing(full);
    // If the file cannot be opened, readAll is skipped and the file is written.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes) continue;
    existing.close();
    QFile f(full);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
      std::fprintf(stderr, "assetgen: cannot write %s\n", qPrintable(full));
      return false;
    }
  }
  // Sorting makes the resource list independent of the order in which files were added. assets.qrc
  // itself is rewritten on every call.
  std::vector<QString> sorted = embedded_;
  std::sort(sorted.begin(), sorted.end());
  QByteArray qrc = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
  for (const QString& path : sorted)
    qrc += "  <file>" + path.toUtf8() + "</file>\n";
  qrc += "</qresource>\n</RCC>\n";
  QFile f(root.filePath(QStringLiteral("assets.qrc")));
  if (!f.open(QIODevice::WriteOnly) || f.write(qrc) != qrc.size()) {
    std::fprintf(stderr, "assetgen: cannot write assets.qrc\n");
    return false;
  }
  return true;
}

namespace {
QString requireFamily(const QString& family) {
  // families() needs the QGuiApplication that main creates first. A missing family ends the
  // program rather than letting Qt substitute another font.
  if (!QFontDatabase::families().contains(family)) {
    std::fprintf(stderr,
                 "assetgen: the font family %s is missing (install fonts-ipafont-gothic)\n",
                 qPrintable(family));
    std::exit(1);
  }
  return family;
}
}  // namespace

// Each call checks the font database again.
QString gothicFamily() { return requireFamily(QStringLiteral("IPAGothic")); }
QString pgothicFamily() { return requireFamily(QStringLiteral("IPAPGothic")); }

}  // namespace assetgen
