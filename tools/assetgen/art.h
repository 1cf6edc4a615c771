// Shared drawing helpers of the asset generator: canvases, sprite pairs,
// reserved colours, deterministic noise and the output catalogue.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace assetgen {

// Bank and lake bottom: the one colour the game reads back from backgrounds.
constexpr QRgb kBottom = 0xff008080;
// Colour of the rod's tip in every angler pose; used nowhere else.
constexpr QRgb kRodTip = 0xffff3010;

// Small deterministic PRNG (xorshift64*), so every run draws the same art.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
  std::uint64_t next() {
    s_ ^= s_ >> 12;
    s_ ^= s_ << 25;
    s_ ^= s_ >> 27;
    return s_ * 2685821657736338717ull;
  }
  // Uniform in [0, 1).
  double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  // Uniform in [-1, 1).
  double signedUnit() { return uniform() * 2.0 - 1.0; }

 private:
  std::uint64_t s_;
};

// Smooth value noise in one dimension, repeatable for a seed.
double noise1(double x, std::uint32_t seed);

// An opaque canvas in the format the game's surfaces use.
QImage opaqueCanvas(int w, int h, QColor fill = Qt::black);
// A transparent canvas for drawing sprite artwork with antialiasing.
QImage clearCanvas(int w, int h);
// A painter with antialiasing on, for artwork.
void smooth(QPainter& p);

// A sprite's picture and mask derived from transparent artwork: covered where
// alpha reaches the threshold. Mask black there, white elsewhere; the picture
// keeps the art's colour there and is black elsewhere.
struct Sprite {
  QImage picture;
  QImage mask;
};
Sprite spriteFrom(const QImage& art, int alphaThreshold = 110);

// Replaces accidental bank colour (antialiasing can produce it) by a near twin.
void scrubBottomColour(QImage& image);
// Composites transparent art over an opaque image.
void over(QImage& base, const QImage& art, int x = 0, int y = 0);
// Reduces an image to at most n colours (deterministic median cut).
QImage quantize(const QImage& image, int n);

QColor mix(QColor a, QColor b, double t);
QColor shade(QColor c, double factor);  // <1 darker, >1 lighter

// Collected output: files by resource path, written at the end.
class Catalogue {
 public:
  void picture(const QString& name, const QImage& image);  // "form1/imgM_0"
  void sprite(const QString& pictureName, const QString& maskName, const Sprite& s);
  void file(const QString& path, const QByteArray& bytes, bool embed = true);
  // Pictures in insertion order, for the contact sheet.
  const std::vector<std::pair<QString, QImage>>& pictures() const { return pictures_; }
  bool write(const QString& dir) const;

 private:
  std::vector<std::pair<QString, QImage>> pictures_;
  std::map<QString, QByteArray> files_;
  std::vector<QString> embedded_;
};

// Opaque unless keepAlpha (the desktop icons).
QByteArray pngBytes(const QImage& image, bool keepAlpha = false);

// Drawing units of the game.
void makeBackgrounds(Catalogue& out);
void makeAngler(Catalogue& out);
void makeSprites(Catalogue& out);
void makeWindowArt(Catalogue& out);
void makeSounds(Catalogue& out);
bool makeHelpPages(Catalogue& out, const QString& sourceDir);
QImage contactSheet(const Catalogue& out);

// The shared landscape above the water line (rows 0 to 239), identical for all
// places over the angler's area so that his opaque poses match every place.
QImage landscape(int place);
// The finished background of a place (800 × 550).
QImage background(int place);

// A bass seen from the side, facing left, drawn into `box` with antialiasing.
// bend: -1..1 tail flex; open: mouth opening 0..1; grey draws it in greys.
struct BassStyle {
  double bend = 0.0;
  double open = 0.0;
  bool grey = false;
  bool faceRight = false;
};
void drawBass(QPainter& p, const QRectF& box, const BassStyle& style);

// Fonts available to the generator (Japanese Gothic faces); fails loudly if missing.
QString gothicFamily();
QString pgothicFamily();

}  // namespace assetgen
