// The largemouth bass drawn from outline functions: body, fins, eye, jaw,
// lateral stripe; shared by the fight, rise, landing, marker and photo art.
#include <cmath>

#include "art.h"

namespace assetgen {
namespace {

struct Warp {
  QRectF box;
  BassStyle style;
  // Unit coordinates (head at u = 0, belly at v = 1) to picture coordinates,
  // with the tail flexed by `bend`.
  QPointF operator()(double u, double v) const {
    // Only the part behind u = 0.45 bends, and the shift grows with the square of the distance
    // past it. For example, with bend 1 the tail tip at u = 1 drops by 1.6 × 0.55² ≈ 0.48 box
    // heights, and the head is never moved.
    const double t = std::max(0.0, u - 0.45);
    v += style.bend * 1.6 * t * t;
    // Mirroring comes after the bend, so the flex is worked out in the left-facing frame and
    // simply flipped.
    if (style.faceRight) u = 1 - u;
    return {box.left() + u * box.width(), box.top() + v * box.height()};
  }
};

// Points are joined in the given order and closed back to the first, so callers list outlines in
// drawing order.
QPainterPath polygon(const Warp& w, const std::vector<std::pair<double, double>>& pts) {
  QPainterPath path;
  bool first = true;
  for (auto [u, v] : pts) {
    if (first) path.moveTo(w(u, v)), first = false;
    else path.lineTo(w(u, v));
  }
  path.closeSubpath();
  return path;
}

// Upper and lower body contours sampled from head (u = 0.02) to tail root (u = 0.80).
double upper(double u) {
  // At both ends the sine is zero, so the back runs from about 0.44 at the head to 0.49 at the
  // tail root. The 0.8 power moves the highest point of the hump toward the head, to about u =
  // 0.35.
  const double hump = std::sin(M_PI * std::pow((u - 0.02) / 0.78, 0.8));
  return 0.44 - 0.36 * hump + 0.06 * u;
}
double lower(double u) {
  // The 1.1 power moves the deepest belly point a little toward the tail. The lower line starts
  // near 0.56 and ends near 0.52, so the body narrows to a stalk of about 0.03 box heights at u =
  // 0.80.
  const double belly = std::sin(M_PI * std::pow((u - 0.02) / 0.78, 1.1));
  return 0.56 + 0.34 * belly - 0.05 * u;
}

}  // namespace

void drawBass(QPainter& p, const QRectF& box, const BassStyle& style) {
  const Warp w{box, style};
  const bool grey = style.grey;
  auto col = [&](QColor c) {
    if (!grey) return c;
    // qGray is used and alpha is kept, so translucent parts stay translucent in grey.
    const int g = qGray(c.rgb());
    return QColor(g, g, g, c.alpha());
  };
  const QColor outline = col(QColor(28, 44, 22));
  // The line width scales with the box: a box 52 px high gets 2 px lines, and small boxes never go
  // below 0.6.
  const double lineW = std::max(0.6, box.height() / 26.0);

  // Tail fin.
  {
    // The tail is drawn before the body, which ends at u = 0.80, so the body covers the fin's root
    // at 0.78.
    QPainterPath tail = polygon(w, {{0.78, 0.40}, {0.90, 0.22}, {1.0, 0.06}, {0.97, 0.36},
                                    {0.95, 0.50}, {0.97, 0.64}, {1.0, 0.94}, {0.90, 0.78},
                                    {0.78, 0.60}});
    QLinearGradient g(w(0.78, 0.5), w(1.0, 0.5));
    g.setColorAt(0, col(QColor(96, 128, 58)));
    g.setColorAt(1, col(QColor(150, 160, 86)));
    p.setPen(QPen(outline, lineW * 0.8));
    p.setBrush(g);
    p.drawPath(tail);
  }
  // Dorsal fins: spiny front, soft rear.
  {
    // The base points sit 0.02 below the back so the body hides them. The alternating i % 2 offset
    // makes a serrated spiny edge that lowers slightly toward the rear.
    std::vector<std::pair<double, double>> spiny{{0.26, upper(0.26) + 0.02}};
    for (int i = 0; i <= 6; ++i) {
      const double u = 0.28 + i * 0.04;
      spiny.push_back({u, upper(u) - 0.16 + (i % 2) * 0.05 - i * 0.004});
    }
    spiny.push_back({0.54, upper(0.54) + 0.02});
    p.setPen(QPen(outline, lineW * 0.7));
    p.setBrush(col(QColor(88, 120, 56)));
    p.drawPath(polygon(w, spiny));
    p.drawPath(polygon(w, {{0.55, upper(0.55) + 0.02}, {0.58, upper(0.58) - 0.17},
                           {0.66, upper(0.66) - 0.15}, {0.74, upper(0.74) - 0.02},
                           {0.74, upper(0.74) + 0.03}}));
    // Anal and pelvic fins.
    p.drawPath(polygon(w, {{0.58, lower(0.58) - 0.02}, {0.62, lower(0.62) + 0.14},
                           {0.72, lower(0.72) + 0.08}, {0.74, lower(0.74) - 0.02}}));
    p.drawPath(polygon(w, {{0.30, lower(0.30) - 0.02}, {0.36, lower(0.36) + 0.12},
                           {0.42, lower(0.42) - 0.02}}));
  }
  // Body with a back-to-belly gradient.
  std::vector<std::pair<double, double>> body;
  // The outline runs 41 samples forward along the back and then back along the belly, making one
  // closed outline.
  for (int i = 0; i <= 40; ++i) {
    const double u = 0.02 + 0.78 * i / 40.0;
    body.push_back({u, upper(u)});
  }
  for (int i = 40; i >= 0; --i) {
    const double u = 0.02 + 0.78 * i / 40.0;
    body.push_back({u, lower(u)});
  }
  const QPainterPath bodyPath = polygon(w, body);
  {
    QLinearGradient g(w(0.4, 0.05), w(0.4, 0.95));
    g.setColorAt(0.0, col(QColor(44, 78, 34)));
    g.setColorAt(0.35, col(QColor(104, 148, 64)));
    g.setColorAt(0.62, col(QColor(170, 190, 110)));
    g.setColorAt(0.80, col(QColor(232, 232, 196)));
    g.setColorAt(1.0, col(QColor(214, 214, 176)));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(bodyPath);
  }
  // The clip keeps the stripe, sheen, highlight and gill inside the body. Restoring it before the
  // outline lets the outline stroke at full width.
  p.save();
  p.setClipPath(bodyPath);
  // Dark blotchy stripe along the side, the mark of a largemouth.
  {
    std::vector<std::pair<double, double>> stripe;
    for (int i = 0; i <= 24; ++i) {
      const double u = 0.22 + 0.58 * i / 24.0;
      const double mid = (upper(u) + lower(u)) / 2 - 0.03;
      // sin and cos of the sample index make the stripe's edges wavy. The band is about 0.11 box
      // heights thick, just above the body's midline.
      stripe.push_back({u, mid - 0.06 - 0.025 * std::sin(i * 1.9)});
    }
    for (int i = 24; i >= 0; --i) {
      const double u = 0.22 + 0.58 * i / 24.0;
      const double mid = (upper(u) + lower(u)) / 2 - 0.03;
      stripe.push_back({u, mid + 0.05 + 0.025 * std::cos(i * 2.3)});
    }
    p.setBrush(col(QColor(52, 74, 36, 200)));
    p.drawPath(polygon(w, stripe));
  }
  // Scales: a light cross-hatch sheen on larger drawings.
  if (box.height() > 40) {
    p.setPen(QPen(col(QColor(255, 255, 220, 50)), lineW * 0.5));
    for (double u = 0.3; u < 0.8; u += 0.035)
      p.drawLine(w(u, 0.2), w(u + 0.06, 0.85));
  }
  // Highlight along the back.
  {
    QPainterPath shine;
    shine.moveTo(w(0.12, 0.30));
    for (int i = 0; i <= 12; ++i) {
      const double u = 0.12 + 0.5 * i / 12.0;
      shine.lineTo(w(u, upper(u) + 0.08));
    }
    p.setPen(QPen(col(QColor(220, 240, 170, 120)), lineW * 1.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shine);
  }
  // Gill cover.
  {
    QPainterPath gill;
    gill.moveTo(w(0.26, 0.24));
    gill.quadTo(w(0.31, 0.50), w(0.24, 0.80));
    p.setPen(QPen(col(QColor(40, 60, 30, 190)), lineW));
    p.drawPath(gill);
  }
  p.restore();
  p.setPen(QPen(outline, lineW));
  p.setBrush(Qt::NoBrush);
  p.drawPath(bodyPath);

  // The big jaw, open by `open`.
  {
    // The gape grows from 0.05 when closed to 0.23 when fully open; the red mouth is only filled
    // above open 0.05.
    const double gape = 0.05 + 0.18 * style.open;
    QPainterPath jaw;
    jaw.moveTo(w(0.015, 0.47));
    jaw.lineTo(w(0.20, 0.52));
    p.setPen(QPen(outline, lineW));
    p.drawPath(jaw);
    if (style.open > 0.05) {
      p.setBrush(col(QColor(120, 30, 30)));
      p.drawPath(polygon(w, {{0.0, 0.47 - gape / 2}, {0.17, 0.50}, {0.0, 0.47 + gape / 2}}));
    }
  }
  // Eye: gold ring, black pupil, white glint.
  {
    const QPointF c = w(0.12, 0.36);
    // The glint appears only when r > 1.5, which means a box taller than about 17.6 px.
    const double r = std::max(0.9, box.height() * 0.085);
    p.setPen(QPen(outline, lineW * 0.6));
    p.setBrush(col(QColor(230, 180, 40)));
    p.drawEllipse(c, r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(10, 10, 10));
    p.drawEllipse(c, r * 0.6, r * 0.6);
    if (r > 1.5) {
      p.setBrush(QColor(255, 255, 255));
      p.drawEllipse(c + QPointF(-r * 0.25, -r * 0.3), r * 0.22, r * 0.22);
    }
  }
  // Pectoral fin over the body.
  {
    // The pectoral fin is drawn last so that it lies over the body outline.
    p.setPen(QPen(outline, lineW * 0.6));
    p.setBrush(col(QColor(190, 180, 110, 220)));
    p.drawPath(polygon(w, {{0.28, 0.56}, {0.40, 0.48}, {0.42, 0.60}, {0.36, 0.66}}));
  }
}

}  // namespace assetgen
