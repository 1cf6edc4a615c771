// The lake backgrounds, one a place: sky and hills above the water line, open water,
// and the bank and bottom in the read-back colour along each place's depth table.
#include <algorithm>
#include <array>
#include <cmath>

#include "art.h"
#include "core/lake.h"

namespace assetgen {
namespace {

constexpr int kW = 800, kH = 550, kWaterRow = 240;
constexpr QRgb kWater = 0xff00c0ff;

using tomiro::lake::kDepthRows;
using tomiro::lake::kDepthX;

double smoothstep(double a, double b, double x) {
  const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// Monotone cubic (Fritsch-Carlson) through the knots: exact at every knot,
// no overshoot between them.
class MonotoneCurve {
 public:
  MonotoneCurve(std::vector<double> xs, std::vector<double> ys) : x_(std::move(xs)), y_(std::move(ys)) {
    const size_t n = x_.size();
    std::vector<double> d(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) d[i] = (y_[i + 1] - y_[i]) / (x_[i + 1] - x_[i]);
    m_.assign(n, 0.0);
    m_[0] = d[0];
    m_[n - 1] = d[n - 2];
    for (size_t i = 1; i + 1 < n; ++i) m_[i] = (d[i - 1] * d[i] <= 0) ? 0.0 : (d[i - 1] + d[i]) / 2;
    for (size_t i = 0; i + 1 < n; ++i) {
      if (d[i] == 0) {
        m_[i] = m_[i + 1] = 0;
        continue;
      }
      const double a = m_[i] / d[i], b = m_[i + 1] / d[i];
      const double s = a * a + b * b;
      if (s > 9) {
        const double t = 3 / std::sqrt(s);
        m_[i] = t * a * d[i];
        m_[i + 1] = t * b * d[i];
      }
    }
  }
  // Value at x and the index of the segment x lies in.
  double operator()(double x, size_t* segment = nullptr) const {
    size_t i = 0;
    while (i + 2 < x_.size() && x > x_[i + 1]) ++i;
    if (segment) *segment = i;
    const double h = x_[i + 1] - x_[i], t = (x - x_[i]) / h;
    const double t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * y_[i] + (t3 - 2 * t2 + t) * h * m_[i] +
           (-2 * t3 + 3 * t2) * y_[i + 1] + (t3 - t2) * h * m_[i + 1];
  }
  double knotX(size_t i) const { return x_[i]; }

 private:
  std::vector<double> x_, y_, m_;
};

// Pixel row of the top of the bank above the water, for columns 0 to 73.
int bankRow(int x) {
  if (x <= 10) return 226;
  if (x < 34) return int(std::lround(226 + 12 * smoothstep(10, 34, x)));
  if (x <= 52) return 238;
  if (x <= 72) return 239;
  return 240;
}

// Pixel row of the first bottom pixel in every column.
std::array<int, kW> bottomRows(int place) {
  std::vector<double> xs{73}, ys{0};
  for (size_t i = 0; i < kDepthX.size(); ++i) xs.push_back(kDepthX[i]), ys.push_back(kDepthRows[place][i]);
  const MonotoneCurve curve(xs, ys);
  std::array<int, kW> rows{};
  for (int x = 0; x < kW; ++x) {
    if (x <= 73) {
      rows[x] = bankRow(x);
      continue;
    }
    size_t seg = 0;
    double y = curve(x, &seg);
    // A little unevenness between the table points; none at them.
    const double a = curve.knotX(seg), b = curve.knotX(seg + 1);
    if (a >= 75) y += 1.6 * noise1(x / 7.0, 101 + place) * std::sin(M_PI * (x - a) / (b - a));
    rows[x] = kWaterRow - int(std::lround(y));
  }
  return rows;
}

// ---------- the landscape above the water line ----------

QColor skyAt(int row) {
  const QColor top(58, 118, 206), mid(140, 192, 240), low(214, 234, 248);
  if (row < 150) return mix(top, mid, row / 150.0);
  return mix(mid, low, (row - 150) / 90.0);
}

// A fluffy cumulus made of overlapping puffs, lit from the upper right.
void drawCloud(QPainter& p, double cx, double cy, double size, std::uint32_t seed) {
  Rng rng(seed);
  struct Puff { double x, y, r; };
  std::vector<Puff> puffs;
  const int n = 6 + int(size / 12);
  for (int i = 0; i < n; ++i) {
    const double t = (i + 0.5) / n * 2 - 1;
    const double r = size * (0.22 + 0.16 * (1 - t * t)) * rng.range(0.8, 1.15);
    puffs.push_back({cx + t * size * 0.9, cy - (1 - t * t) * size * 0.18 + rng.range(-2, 2), r});
  }
  p.setPen(Qt::NoPen);
  // Shadowed underside first, then the lit body slightly up and right.
  for (const Puff& f : puffs) {
    p.setBrush(QColor(196, 210, 232));
    p.drawEllipse(QPointF(f.x, f.y + f.r * 0.12), f.r, f.r * 0.8);
  }
  for (const Puff& f : puffs) {
    QRadialGradient g(QPointF(f.x + f.r * 0.3, f.y - f.r * 0.45), f.r * 1.2);
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(0.7, QColor(246, 249, 255));
    g.setColorAt(1, QColor(222, 232, 248));
    p.setBrush(g);
    p.drawEllipse(QPointF(f.x + 1, f.y - f.r * 0.1), f.r * 0.9, f.r * 0.72);
  }
  // Soft flat underside.
  QLinearGradient base(QPointF(0, cy), QPointF(0, cy + size * 0.3));
  base.setColorAt(0, QColor(214, 224, 242, 0));
  base.setColorAt(0.5, QColor(214, 224, 242, 200));
  base.setColorAt(1, QColor(214, 224, 242, 0));
  p.setBrush(base);
  p.drawEllipse(QRectF(cx - size * 1.1, cy - size * 0.02, size * 2.2, size * 0.3));
}

// Ridge row of a layer of hills; place-specific shape only right of the angler.
double ridge(double x, int layer, int place) {
  const double w = smoothstep(150, 300, x);
  double base = 0, own = 0;
  switch (layer) {
    case 0:  // far mountains
      base = 168 - 22 * noise1(x / 90.0, 7) - 9 * noise1(x / 31.0, 8);
      own = -18 * noise1(x / 70.0, 20 + place) - 6 * noise1(x / 17.0, 30 + place);
      if (place == 1) own -= 26 * std::exp(-std::pow((x - 560) / 90.0, 2));  // a tall peak
      break;
    case 1:  // wooded hills
      base = 202 - 12 * noise1(x / 60.0, 9) - 4 * noise1(x / 13.0, 10);
      own = -10 * noise1(x / 45.0, 40 + place);
      if (place == 2) own -= 14 * std::exp(-std::pow((x - 430) / 70.0, 2));
      break;
    default:  // the far shore's tree line
      base = 226 - 4 * noise1(x / 19.0, 11) - 2 * noise1(x / 5.0, 12);
      own = -3 * noise1(x / 23.0, 50 + place);
      break;
  }
  return base + w * own;
}

void fillBelowRidge(QPainter& p, int layer, int place, const QColor& top, const QColor& bottom,
                    int lowRow) {
  QPainterPath path;
  path.moveTo(-2, lowRow);
  for (int x = -2; x <= kW + 2; x += 2) path.lineTo(x, ridge(x, layer, place));
  path.lineTo(kW + 2, lowRow);
  path.closeSubpath();
  QLinearGradient g(0, 150, 0, lowRow);
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawPath(path);
}

// Rounded tree crowns along a ridge, darker at their feet.
void drawTreeCrowns(QPainter& p, int layer, int place, double fromX, double toX, double spacing,
                    double size, QColor colour, std::uint32_t seed) {
  Rng rng(seed);
  for (double x = fromX; x < toX; x += spacing * rng.range(0.7, 1.3)) {
    const double r = size * rng.range(0.7, 1.2);
    const double y = ridge(x, layer, place) + r * 0.6;
    QRadialGradient g(QPointF(x + r * 0.35, y - r * 0.5), r * 1.4);
    g.setColorAt(0, shade(colour, 1.25));
    g.setColorAt(1, shade(colour, 0.8));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(x, y), r * 0.8, r);
  }
}

void drawPine(QPainter& p, double x, double baseY, double h, QColor c) {
  QPainterPath tree;
  for (int tier = 0; tier < 3; ++tier) {
    const double top = baseY - h + tier * h * 0.25;
    const double bottom = baseY - h * 0.3 + tier * h * 0.13;
    const double half = h * (0.16 + tier * 0.07);
    tree.moveTo(x, top);
    tree.lineTo(x + half, bottom);
    tree.lineTo(x - half, bottom);
    tree.closeSubpath();
  }
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPath(tree);
}

void drawCabin(QPainter& p, double x, double baseY) {
  p.setPen(QPen(QColor(70, 45, 30), 0.8));
  p.setBrush(QColor(168, 110, 70));
  p.drawRect(QRectF(x, baseY - 9, 16, 9));
  QPainterPath roof;
  roof.moveTo(x - 3, baseY - 8);
  roof.lineTo(x + 8, baseY - 16);
  roof.lineTo(x + 19, baseY - 8);
  roof.closeSubpath();
  p.setBrush(QColor(150, 40, 35));
  p.drawPath(roof);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(250, 230, 150));
  p.drawRect(QRectF(x + 3, baseY - 6, 3, 3));
  p.setBrush(QColor(90, 60, 40));
  p.drawRect(QRectF(x + 10, baseY - 7, 3, 7));
  // A small jetty into the water.
  p.setBrush(QColor(120, 85, 55));
  p.drawRect(QRectF(x + 16, baseY - 1.5, 14, 1.5));
}

void drawReeds(QPainter& p, double fromX, double toX, std::uint32_t seed) {
  Rng rng(seed);
  for (double x = fromX; x < toX; x += rng.range(1.5, 3.5)) {
    const double h = rng.range(5, 12);
    const double lean = rng.range(-2, 2);
    p.setPen(QPen(mix(QColor(70, 110, 40), QColor(150, 160, 70), rng.uniform()), 0.9));
    p.drawLine(QPointF(x, 239.5), QPointF(x + lean, 239.5 - h));
    if (rng.uniform() < 0.25) {
      p.setPen(QPen(QColor(110, 70, 40), 1.6, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(x + lean, 239.5 - h), QPointF(x + lean * 1.1, 239.5 - h + 2.5));
    }
  }
}

// A rocky islet off the far shore with a shrine gate and a lone pine.
void drawIslet(QPainter& p, double x, std::uint32_t seed) {
  Rng rng(seed);
  QPainterPath rock;
  rock.moveTo(x - 34, 240);
  for (double t = -30; t <= 30; t += 6) rock.lineTo(x + t, 240 - 9 * std::cos(t / 21) - rng.range(0, 3));
  rock.lineTo(x + 34, 240);
  rock.closeSubpath();
  p.setPen(QPen(QColor(70, 70, 66), 0.8));
  p.setBrush(QColor(118, 114, 104));
  p.drawPath(rock);
  drawPine(p, x + 14, 233, 22, QColor(36, 84, 52));
  // The gate: two posts, a curved top beam and the tie beam under it.
  const QColor red(196, 52, 36);
  p.setPen(Qt::NoPen);
  p.setBrush(red);
  p.drawRect(QRectF(x - 15, 219, 2, 14));
  p.drawRect(QRectF(x - 5, 219, 2, 14));
  p.drawRect(QRectF(x - 17, 222, 16, 1.5));
  QPainterPath top;
  top.moveTo(x - 19, 217);
  top.quadTo(x - 9, 219.5, x + 1, 217);
  top.lineTo(x + 1, 219);
  top.quadTo(x - 9, 221, x - 19, 219);
  top.closeSubpath();
  p.setBrush(QColor(40, 30, 28));
  p.drawPath(top);
}

}  // namespace

QImage landscape(int place) {
  QImage img = opaqueCanvas(kW, kWaterRow);
  for (int y = 0; y < kWaterRow; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    const QRgb c = skyAt(y).rgb();
    for (int x = 0; x < kW; ++x) line[x] = c;
  }
  QPainter p(&img);
  smooth(p);

  // Sun with a soft glow, the same in every place.
  {
    QRadialGradient glow(QPointF(690, 52), 70);
    glow.setColorAt(0, QColor(255, 252, 225, 200));
    glow.setColorAt(0.25, QColor(255, 245, 200, 90));
    glow.setColorAt(1, QColor(255, 240, 200, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(690, 52), 70, 70);
    p.setBrush(QColor(255, 253, 235));
    p.drawEllipse(QPointF(690, 52), 13, 13);
  }
  // Clouds: one shared behind the angler, the others by place (all right of him).
  drawCloud(p, 70, 58, 34, 3);
  static const double clouds[4][3][3] = {
      {{300, 40, 40}, {520, 95, 28}, {760, 30, 30}},
      {{260, 70, 30}, {450, 30, 44}, {740, 100, 24}},
      {{340, 60, 36}, {600, 110, 22}, {780, 55, 32}},
      {{280, 30, 26}, {430, 85, 38}, {620, 40, 30}},
  };
  Rng cloudRng(70 + place);  // the clouds of a place past the table
  for (int i = 0; i < 3; ++i) {
    const bool listed = place < int(std::size(clouds));
    const double x = listed ? clouds[place][i][0] : 250 + 180 * i + cloudRng.range(-30, 30);
    const double y = listed ? clouds[place][i][1] : cloudRng.range(30, 110);
    const double size = listed ? clouds[place][i][2] : cloudRng.range(22, 42);
    drawCloud(p, x, y, size, std::uint32_t(10 + place * 3 + i));
  }

  // A few birds gliding far off, right of the angler.
  {
    Rng birds(60 + place);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 4; ++i) {
      const double x = 220 + birds.uniform() * 520, y = 40 + birds.uniform() * 80;
      const double w = birds.range(3, 5.5);
      QPainterPath b;
      b.moveTo(x - w, y - w * 0.35);
      b.quadTo(x - w * 0.45, y - w * 0.6, x, y);
      b.quadTo(x + w * 0.45, y - w * 0.6, x + w, y - w * 0.35);
      p.setPen(QPen(QColor(50, 60, 80), 1.0, Qt::SolidLine, Qt::RoundCap));
      p.drawPath(b);
    }
  }
  // Far mountains in haze, wooded hills, and the far shore's tree line.
  fillBelowRidge(p, 0, place, QColor(128, 150, 196), QColor(170, 196, 222), kWaterRow);
  // Snow caps on the highest ridges.
  {
    QPainterPath snow;
    bool open = false;
    for (int x = 0; x <= kW; ++x) {
      const double r = ridge(x, 0, place);
      if (r < 146) {
        if (!open) snow.moveTo(x, r), open = true;
        snow.lineTo(x, r);
      } else if (open) {
        snow.lineTo(x, 146);
        snow.closeSubpath();
        open = false;
      }
    }
    if (open) snow.lineTo(kW, 146), snow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(236, 242, 252, 220));
    p.drawPath(snow);
  }
  fillBelowRidge(p, 1, place, QColor(82, 136, 104), QColor(112, 160, 120), kWaterRow);
  drawTreeCrowns(p, 1, 0, 0, 150, 9, 6, QColor(74, 128, 92), 70);
  drawTreeCrowns(p, 1, place, 150, kW, 9, 6, QColor(74, 128, 92), 71 + place);
  fillBelowRidge(p, 2, place, QColor(46, 100, 58), QColor(40, 84, 48), kWaterRow);
  drawTreeCrowns(p, 2, 0, 0, 150, 5, 4, QColor(50, 108, 60), 80);
  drawTreeCrowns(p, 2, place, 150, kW, 5, 4, QColor(50, 108, 60), 81 + place);

  switch (place) {
    case 0:
      drawCabin(p, 560, ridge(568, 2, place) + 6);
      break;
    case 1:
      for (int i = 0; i < 14; ++i) {
        const double x = 470 + i * 13 + 5 * noise1(i, 90);
        drawPine(p, x, ridge(x, 1, place) + 12, 18 + 6 * noise1(i * 1.7, 91),
                 QColor(40, 92, 64));
      }
      break;
    case 2:
      for (int i = 0; i < 18; ++i) {
        const double x = 300 + i * 11 + 4 * noise1(i, 92);
        drawPine(p, x, ridge(x, 2, place) + 5, 14 + 5 * noise1(i * 1.3, 93), QColor(34, 80, 50));
      }
      break;
    case 3:
      drawReeds(p, 180, 560, 94);
      break;
    default:
      drawIslet(p, 520 + 40 * (place % 3), 95 + place);
      break;
  }

  // A band of mist where the far shore meets the water.
  {
    QLinearGradient mist(0, 228, 0, 240);
    mist.setColorAt(0, QColor(220, 236, 244, 0));
    mist.setColorAt(1, QColor(220, 236, 244, 90));
    p.setPen(Qt::NoPen);
    p.setBrush(mist);
    p.drawRect(QRectF(0, 228, kW, 12));
  }
  p.end();
  return img;
}

QImage background(int place) {
  QImage img = opaqueCanvas(kW, kH, QColor(kWater));
  {
    QPainter p(&img);
    p.drawImage(0, 0, landscape(place));
  }
  const auto rows = bottomRows(place);

  // Under-water details (never in the bank colour; the lure passes through them).
  {
    QPainter p(&img);
    smooth(p);
    p.setClipRect(0, kWaterRow + 1, kW, kH - kWaterRow - 1);
    Rng rng(200 + place);
    // Pebbles and small plants resting on the bottom line.
    for (int i = 0; i < 34; ++i) {
      const int x = 90 + int(rng.uniform() * 700);
      const double r = rng.range(1.5, 3.5);
      p.setPen(Qt::NoPen);
      p.setBrush(mix(QColor(70, 120, 130), QColor(150, 150, 120), rng.uniform()));
      p.drawEllipse(QPointF(x, rows[x] - r * 0.4), r * 1.3, r);
    }
    if (place == 3) {
      // Weed beds swaying up from the slope.
      for (int i = 0; i < 70; ++i) {
        const double x = 120 + rng.uniform() * 670;
        const double h = rng.range(18, 70);
        const double sway = rng.range(-12, 12);
        const QColor c = mix(QColor(30, 130, 60), QColor(120, 170, 40), rng.uniform());
        const double y0 = rows[int(x)] + 1;
        QPainterPath stem;
        stem.moveTo(x, y0);
        stem.cubicTo(x + sway * 0.2, y0 - h * 0.35, x - sway * 0.6, y0 - h * 0.7, x + sway, y0 - h);
        p.setPen(QPen(c, rng.range(1.4, 2.6), Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(stem);
        // Narrow leaves along the stem, alternating sides.
        int k = 0;
        for (double t = 0.18; t < 0.95; t += 0.14, ++k) {
          const QPointF at = stem.pointAtPercent(t);
          const double side = (k % 2) ? 1 : -1;
          QPainterPath leaf;
          leaf.moveTo(at);
          leaf.quadTo(at + QPointF(side * 3, -1), at + QPointF(side * 6, -5));
          leaf.quadTo(at + QPointF(side * 2, -3), at);
          p.setPen(QPen(shade(c, 0.8), 0.6));
          p.setBrush(shade(c, 1.15));
          p.drawPath(leaf);
        }
        p.setBrush(Qt::NoBrush);
      }
    } else if (place == 1) {
      // A sunken branch on the deep level bottom.
      const double y = rows[420] - 3;
      p.setPen(QPen(QColor(96, 70, 50), 4, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(370, rows[370] - 1), QPointF(470, y - 8));
      p.setPen(QPen(QColor(96, 70, 50), 2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(430, y - 5), QPointF(450, y - 24));
      p.drawLine(QPointF(450, y - 7), QPointF(480, y - 18));
    } else if (place == 2) {
      // Short weed tufts on the underwater hill.
      for (int i = 0; i < 16; ++i) {
        const double x = 520 + i * 4.5;
        const double h = rng.range(8, 20);
        p.setPen(QPen(QColor(40, 140, 80), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x, rows[int(x)]), QPointF(x + rng.range(-4, 4), rows[int(x)] - h));
      }
    }
    // Rising bubbles.
    for (int i = 0; i < 18; ++i) {
      const double x = 140 + rng.uniform() * 640;
      const double y = kWaterRow + 10 + rng.uniform() * (rows[int(x)] - kWaterRow - 14);
      const double r = rng.range(1.0, 2.2);
      p.setPen(QPen(QColor(200, 240, 255), 0.8));
      p.setBrush(QColor(120, 220, 255));
      p.drawEllipse(QPointF(x, y), r, r);
    }
  }
  // The water surface: a light line with small wavelets.
  {
    QPainter p(&img);
    smooth(p);
    p.setClipRect(74, kWaterRow, kW - 74, 6);
    p.setPen(QPen(QColor(190, 240, 255), 1));
    p.drawLine(QPointF(74, kWaterRow + 0.5), QPointF(kW, kWaterRow + 0.5));
    Rng rng(300 + place);
    for (int i = 0; i < 40; ++i) {
      const double x = 80 + rng.uniform() * 715;
      const double w = rng.range(4, 10);
      p.setPen(QPen(QColor(150, 226, 255), 1));
      p.drawLine(QPointF(x, kWaterRow + 2.5 + rng.uniform() * 2), QPointF(x + w, kWaterRow + 2.5));
    }
  }
  scrubBottomColour(img);

  // Bank and bottom: the read-back colour, pixel-exact, solid to the last row.
  for (int x = 0; x < kW; ++x) {
    // A soft darker rim just above the bottom (not the read-back colour).
    const int top = rows[x];
    if (top - 1 >= kWaterRow && x > 73) img.setPixel(x, top - 1, qRgb(0, 160, 190));
    for (int y = top; y < kH; ++y) img.setPixel(x, y, kBottom);
  }
  // Grass on the bank, above its top edge.
  {
    QPainter p(&img);
    smooth(p);
    p.setClipRect(0, 200, 74, kWaterRow - 200);
    Rng rng(400);
    for (int i = 0; i < 90; ++i) {
      const double x = rng.uniform() * 74;
      const double base = rows[std::clamp(int(x), 0, 73)];
      const double h = rng.range(2, x < 34 ? 7 : 3);
      p.setPen(QPen(mix(QColor(50, 120, 40), QColor(140, 190, 70), rng.uniform()), 1.0));
      p.drawLine(QPointF(x, base), QPointF(x + rng.range(-1.5, 1.5), base - h));
    }
    p.end();
    // Grass must not creep into the bank itself.
    for (int x = 0; x < 74; ++x)
      for (int y = rows[x]; y < kWaterRow + 1; ++y) img.setPixel(x, y, kBottom);
    for (int x = 0; x < 74; ++x)
      for (int y = 200; y < rows[x]; ++y)
        if (img.pixel(x, y) == kBottom) img.setPixel(x, y, 0xff00817f);
  }
  return img;
}

void makeBackgrounds(Catalogue& out) {
  for (int place = 0; place < tomiro::kPlaces; ++place)
    out.picture(QStringLiteral("form1/imgBACK_%1").arg(place), background(place));
}

}  // namespace assetgen
