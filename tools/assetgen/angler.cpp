// The angler on the bank: nineteen opaque poses (ready, back swing, forward
// swing, fighting) and his two foot pictures, drawn over the very landscape
// the backgrounds show behind him.
#include <array>
#include <cmath>

#include "art.h"
#include "core/poses.h"

namespace assetgen {
namespace {

// The canvas spans scene x 0..130 and y 140 down to 3: row = 140 - y.
constexpr int kCanvasW = 131, kCanvasH = 138;
QPointF sc(double x, double y) { return {x, 140.0 - y}; }

// The rod turns about this point; its tip runs on a circle of this radius.
const QPointF kPivot(46, 56);
constexpr double kReach = 85;

struct Pose {
  QPointF tip;       // scene point of the rod tip
  double lean;       // torso lean in degrees, positive forwards (to the right)
  double bend;       // rod bend, positive lags behind a forward swing
  bool fighting;     // braced legs, rod held high and bent double
};

QPointF at(tomiro::poses::RodTip tip) { return {tip.x, tip.y}; }

// The game draws its lines and throws from the tips it knows; the pictures
// are drawn to the same ones.
Pose poseFor(int frame) {
  namespace poses = tomiro::poses;
  if (frame == poses::kFighting) return {at(poses::kFightingTip), -20, 0, true};
  if (frame == poses::kStanding) return {at(poses::kStandingTip), 4, 0.02, false};
  if (frame >= poses::kForwardSwingFirst) {
    const int i = frame - poses::kForwardSwingFirst;
    static const double lean[9] = {-12, -10, -6, -1, 4, 8, 11, 13, 12};
    static const double bend[9] = {0.02, 0.10, 0.14, 0.16, 0.14, 0.10, 0.06, 0.02, -0.04};
    return {at(poses::kForwardSwingTips[static_cast<std::size_t>(i)]), lean[i], bend[i], false};
  }
  // Back swing: the rod rises over the head to the loaded position of frame 9.
  static const double angle[9] = {0, 10, 27, 42, 55, 67, 84, 100, 113};
  static const double lean[9] = {0, 3, 1, -1, -3, -4, -7, -9, -11};
  const double a = angle[frame] * M_PI / 180;
  QPointF tip = kPivot + QPointF(std::cos(a), std::sin(a)) * kReach;
  if (frame == poses::kReeling) tip = at(poses::kReelingTip);
  return {tip, lean[frame], -0.05, false};
}

QPointF rotateAbout(QPointF p, QPointF c, double degrees) {
  const double a = -degrees * M_PI / 180;  // scene y is up; positive leans right
  const QPointF d = p - c;
  return c + QPointF(d.x() * std::cos(a) - d.y() * std::sin(a), d.x() * std::sin(a) + d.y() * std::cos(a));
}

// Elbow of a two-bone arm from shoulder to hand (scene coordinates), bending down.
QPointF elbow(QPointF s, QPointF h, double upper, double lower, bool bendOut) {
  const QPointF d = h - s;
  double dist = std::hypot(d.x(), d.y());
  dist = std::clamp(dist, 1.0, upper + lower - 0.01);
  const double a = (upper * upper - lower * lower + dist * dist) / (2 * dist);
  const double hgt = std::sqrt(std::max(0.0, upper * upper - a * a));
  const QPointF u = d / std::hypot(d.x(), d.y());
  const QPointF perp = bendOut ? QPointF(u.y(), -u.x()) : QPointF(-u.y(), u.x());
  return s + u * a + perp * hgt;
}

void limb(QPainter& p, QPointF a, QPointF b, double width, QColor c, QColor line) {
  p.setPen(QPen(line, width + 1.4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(sc(a.x(), a.y()), sc(b.x(), b.y()));
  p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(sc(a.x(), a.y()), sc(b.x(), b.y()));
}

const QColor kOutline(34, 28, 24);
const QColor kJeans(52, 82, 150), kJeansDark(36, 58, 112);
const QColor kBoot(74, 50, 32);
const QColor kShirt(196, 62, 48), kVest(176, 164, 112), kVestDark(132, 120, 78);
const QColor kSkin(240, 196, 156), kCap(36, 86, 170), kHair(60, 40, 28);

void drawLegs(QPainter& p, bool braced) {
  // Far leg first, then the near leg over it.
  const QPointF hip(50, 57);
  if (!braced) {
    limb(p, hip + QPointF(-2, 0), {47, 32}, 8, kJeansDark, kOutline);
    limb(p, {47, 32}, {46.5, 10}, 7.5, kJeansDark, kOutline);
    limb(p, hip + QPointF(3, 0), {54, 31}, 8.5, kJeans, kOutline);
    limb(p, {54, 31}, {53.5, 10}, 8, kJeans, kOutline);
  } else {
    limb(p, hip + QPointF(-3, 0), {45, 31}, 8, kJeansDark, kOutline);
    limb(p, {45, 31}, {42.5, 10}, 7.5, kJeansDark, kOutline);
    limb(p, hip + QPointF(3, 0), {54.5, 33}, 8.5, kJeans, kOutline);
    limb(p, {54.5, 33}, {53.5, 10}, 8, kJeans, kOutline);
  }
  // Boots.
  auto boot = [&](double heel, double toe, QColor c) {
    QPainterPath b;
    b.moveTo(sc(heel, 3.5));
    b.lineTo(sc(toe, 3.5));
    b.quadTo(sc(toe + 0.5, 7.5), sc(toe - 4, 8));
    b.lineTo(sc(heel + 6.5, 12));
    b.lineTo(sc(heel, 12));
    b.closeSubpath();
    p.setPen(QPen(kOutline, 0.9));
    p.setBrush(c);
    p.drawPath(b);
    p.setPen(QPen(shade(c, 1.4), 0.8));
    p.drawLine(sc(heel + 0.8, 11), sc(heel + 5.5, 11));
  };
  if (!braced) {
    boot(42.5, 52.5, shade(kBoot, 0.8));
    boot(49.5, 60.0, kBoot);
  } else {
    boot(38.0, 48.0, shade(kBoot, 0.8));
    boot(51.5, 60.0, kBoot);
  }
}

void drawRod(QPainter& p, QPointF butt, QPointF tip, double bend, bool fighting) {
  QPainterPath rod;
  rod.moveTo(sc(butt.x(), butt.y()));
  if (fighting) {
    rod.cubicTo(sc(54, 116), sc(53, 137), sc(tip.x(), tip.y()));
  } else {
    const QPointF d = tip - butt;
    const double len = std::hypot(d.x(), d.y());
    const QPointF n(d.y() / len, -d.x() / len);  // to the right of the swing direction
    const QPointF c = butt + d * 0.6 + n * bend;
    rod.quadTo(sc(c.x(), c.y()), sc(tip.x(), tip.y()));
  }
  // Tapered: drawn as segments of falling width.
  const int steps = 24;
  for (int i = 0; i < steps; ++i) {
    const double t0 = double(i) / steps, t1 = double(i + 1) / steps;
    const double wdt = 2.6 - 1.7 * t0;
    p.setPen(QPen(QColor(24, 24, 32), wdt + 0.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(rod.pointAtPercent(t0), rod.pointAtPercent(t1));
  }
  for (int i = 0; i < steps; ++i) {
    const double t0 = double(i) / steps, t1 = double(i + 1) / steps;
    const double wdt = 1.6 - 1.1 * t0;
    p.setPen(QPen(QColor(120, 60, 150), wdt, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(rod.pointAtPercent(t0), rod.pointAtPercent(t1));
  }
  // Cork grip at the butt and line guides.
  p.setPen(QPen(QColor(196, 150, 96), 3.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(rod.pointAtPercent(0.0), rod.pointAtPercent(0.16));
  p.setPen(QPen(QColor(220, 220, 230), 1.0));
  for (double t : {0.45, 0.65, 0.82}) {
    const QPointF a = rod.pointAtPercent(t);
    p.drawPoint(a);
  }
}

void drawReel(QPainter& p, QPointF at, QPointF dir) {
  const QPointF n(dir.y(), -dir.x());
  const QPointF c = at + n * 3.5;  // hangs below the rod
  p.setPen(QPen(kOutline, 0.8));
  QRadialGradient g(sc(c.x() - 1, c.y() + 1), 4);
  g.setColorAt(0, QColor(240, 240, 248));
  g.setColorAt(1, QColor(120, 124, 140));
  p.setBrush(g);
  p.drawEllipse(sc(c.x(), c.y()), 3.2, 3.2);
}

void drawFigure(QPainter& p, const Pose& pose) {
  drawLegs(p, pose.fighting);
  const QPointF hip(50, 57);
  auto tilt = [&](QPointF q) { return rotateAbout(q, hip, pose.lean); };
  const QPointF neck = tilt({51, 92});
  const QPointF head = tilt({53, 101});
  const QPointF farShoulder = tilt({48, 88}), nearShoulder = tilt({53, 88});

  QPointF dir = pose.tip - kPivot;
  dir /= std::hypot(dir.x(), dir.y());
  QPointF rearHand = kPivot + dir * 9, frontHand = kPivot + dir * 19, butt = kPivot + dir * 4;
  if (pose.fighting) {
    rearHand = {47, 72};
    frontHand = {51, 84};
    butt = {45, 66};
    dir = QPointF(0.3, 1) / std::hypot(0.3, 1.0);
  }

  // Far arm (behind the body) to the rear hand.
  const QPointF e1 = elbow(farShoulder, rearHand, 18, 17, true);
  limb(p, farShoulder, e1, 6.5, shade(kShirt, 0.75), kOutline);
  limb(p, e1, rearHand, 5, shade(kSkin, 0.85), kOutline);

  // Torso: shirt, vest with pockets.
  {
    QPainterPath torso;
    const QPointF a = tilt({43, 58}), b = tilt({58, 58}), c = tilt({58.5, 89}), d = tilt({43.5, 90});
    torso.moveTo(sc(a.x(), a.y()));
    torso.lineTo(sc(b.x(), b.y()));
    torso.quadTo(sc(tilt({61, 75}).x(), tilt({61, 75}).y()), sc(c.x(), c.y()));
    torso.quadTo(sc(tilt({51, 93}).x(), tilt({51, 93}).y()), sc(d.x(), d.y()));
    torso.quadTo(sc(tilt({40.5, 74}).x(), tilt({40.5, 74}).y()), sc(a.x(), a.y()));
    QLinearGradient g(sc(tilt({44, 70}).x(), 0), sc(tilt({58, 70}).x(), 0));
    g.setColorAt(0, kVestDark);
    g.setColorAt(0.6, kVest);
    g.setColorAt(1, shade(kVest, 1.15));
    p.setPen(QPen(kOutline, 1.0));
    p.setBrush(g);
    p.drawPath(torso);
    // Shirt showing at the collar, belt, and two vest pockets.
    p.setPen(Qt::NoPen);
    p.setBrush(kShirt);
    const QPointF col = tilt({53, 87});
    p.drawEllipse(sc(col.x(), col.y()), 3, 2.5);
    const QPointF belt = tilt({50.5, 59.5});
    p.setPen(QPen(QColor(60, 40, 30), 2.2));
    p.drawLine(sc(tilt({44.3, 59.5}).x(), tilt({44.3, 59.5}).y()), sc(tilt({56.8, 59.5}).x(), tilt({56.8, 59.5}).y()));
    (void)belt;
    p.setPen(QPen(kVestDark, 0.8));
    p.setBrush(shade(kVest, 0.92));
    for (QPointF pk : {QPointF(51.5, 66), QPointF(51.5, 76)}) {
      const QPointF q = tilt(pk);
      p.drawRect(QRectF(sc(q.x(), q.y()) - QPointF(2.5, 2.5), QSizeF(5.5, 5)));
    }
  }
  // Head: neck, face, ear, cap with a visor to the right.
  {
    limb(p, neck, tilt({52, 95}), 4.5, kSkin, kOutline);
    const QPointF h = sc(head.x(), head.y());
    p.setPen(QPen(kOutline, 1.0));
    QRadialGradient g(h + QPointF(2, -2), 9);
    g.setColorAt(0, shade(kSkin, 1.1));
    g.setColorAt(1, shade(kSkin, 0.88));
    p.setBrush(g);
    p.drawEllipse(h, 7.2, 8.0);
    // Nose and eye looking right, towards the water.
    p.drawLine(h + QPointF(6.6, -0.5), h + QPointF(8.2, 1.6));
    p.drawLine(h + QPointF(8.2, 1.6), h + QPointF(6.4, 2.2));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 40));
    p.drawEllipse(h + QPointF(3.8, -0.5), 1.0, 1.2);
    p.setPen(QPen(shade(kSkin, 0.7), 0.8));
    p.drawLine(h + QPointF(3.5, 4.4), h + QPointF(5.8, 4.0));
    // Ear and hair.
    p.setPen(QPen(kOutline, 0.7));
    p.setBrush(shade(kSkin, 0.9));
    p.drawEllipse(h + QPointF(-2.2, 0.5), 1.6, 2.2);
    p.setPen(Qt::NoPen);
    p.setBrush(kHair);
    p.drawRect(QRectF(h + QPointF(-7, -4), QSizeF(4, 5)));
    // Cap.
    QPainterPath cap;
    cap.moveTo(h + QPointF(-7.6, -3));
    cap.quadTo(h + QPointF(-6, -11), h + QPointF(1, -10.5));
    cap.quadTo(h + QPointF(7.6, -9), h + QPointF(7.4, -3.5));
    cap.lineTo(h + QPointF(12.5, -3));
    cap.quadTo(h + QPointF(11, -1.2), h + QPointF(6, -1.8));
    cap.lineTo(h + QPointF(-7.6, -2));
    cap.closeSubpath();
    p.setPen(QPen(kOutline, 0.9));
    QLinearGradient cg(h + QPointF(0, -11), h + QPointF(0, -2));
    cg.setColorAt(0, shade(kCap, 1.3));
    cg.setColorAt(1, kCap);
    p.setBrush(cg);
    p.drawPath(cap);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 250, 250));
    p.drawEllipse(h + QPointF(1.5, -7), 1.6, 1.3);
  }

  drawRod(p, butt, pose.tip, pose.bend * std::hypot(pose.tip.x() - butt.x(), pose.tip.y() - butt.y()),
          pose.fighting);
  drawReel(p, kPivot + dir * 14, dir);

  // Near arm over everything to the front hand.
  const QPointF e2 = elbow(nearShoulder, frontHand, 18, 17, true);
  limb(p, nearShoulder, e2, 7, kShirt, kOutline);
  limb(p, e2, frontHand, 5.5, kSkin, kOutline);
  for (QPointF hand : {rearHand, frontHand}) {
    p.setPen(QPen(kOutline, 0.8));
    p.setBrush(kSkin);
    p.drawEllipse(sc(hand.x(), hand.y()), 2.6, 2.6);
  }
}

// The landscape behind the angler, exactly as the backgrounds show it.
QImage backdrop() {
  const QImage bg = background(0);
  return bg.copy(0, 100, kCanvasW, kCanvasH).convertToFormat(QImage::Format_RGB32);
}

QImage canvasFor(int frame) {
  QImage img = backdrop();
  QPainter p(&img);
  smooth(p);
  const Pose pose = poseFor(frame);
  drawFigure(p, pose);
  p.end();
  scrubBottomColour(img);
  // The rod tip: a small mark of its own colour, kept inside the picture.
  const int tx = std::clamp(int(std::lround(pose.tip.x())), 0, kCanvasW - 1);
  const int ty = std::clamp(int(std::lround(140 - pose.tip.y())), 0, 99);
  for (int dy = 0; dy < 2; ++dy)
    for (int dx = -1; dx < 1; ++dx) {
      const int x = std::clamp(tx + dx, 0, kCanvasW - 1), y = std::clamp(ty + dy, 0, 99);
      img.setPixel(x, y, kRodTip);
    }
  return img;
}

}  // namespace

void makeAngler(Catalogue& out) {
  for (int frame = 0; frame < 19; ++frame) {
    const QImage canvas = canvasFor(frame);
    out.picture(QStringLiteral("form1/imgM_%1").arg(frame), canvas.copy(0, 0, 131, 100));
  }
  out.picture(QStringLiteral("form1/imgFOOT_0"), canvasFor(0).copy(41, 100, 20, 38));
  out.picture(QStringLiteral("form1/imgFOOT_1"), canvasFor(18).copy(36, 100, 25, 38));
}

}  // namespace assetgen
