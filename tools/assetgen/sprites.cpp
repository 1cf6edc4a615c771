// Sprites of the playfield and the catch photo: lures, the fighting, rising and
// landed bass, the snapped-line burst, the search markers and the hanging bass.
#include <cmath>

#include "art.h"

namespace assetgen {
namespace {

// ---------- lures ----------

// Draws lure `n` into a 24 × 12 unit box (scaled by the painter).
void drawLure(QPainter& p, int n) {
  // Each case paints inside the 24 × 12 unit box. Shapes painted later cover earlier ones, so lips
  // and back wings are drawn before the body and front wings after it. Cases 0–6 each have their
  // own lure, and every other n, including the 7 that makeSprites passes, gets the metal jig.
  const QColor dark(25, 25, 30);
  const QPen outline(dark, 0.7);
  // Draws a hook hanging from (x, y): a shank 2.2 units down, then half of the 3.2 × 2.4 ellipse
  // centred at y + 2.4, swept clockwise from its right end through its lowest point. arcTo first
  // joins the shank's end to that right end with a straight line.
  auto hook = [&](double x, double y) {
    p.setPen(QPen(QColor(50, 50, 60), 1.0));
    p.setBrush(Qt::NoBrush);
    QPainterPath h;
    h.moveTo(x, y);
    h.lineTo(x, y + 2.2);
    h.arcTo(QRectF(x - 1.6, y + 1.2, 3.2, 2.4), 0, -180);
    p.drawPath(h);
  };
  // Draws a white disc of radius r with a dark pupil of 0.55 r. It leaves the pen off and the
  // brush dark, so later drawing sets its own pen and brush.
  auto eye = [&](double x, double y, double r) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 250, 250));
    p.drawEllipse(QPointF(x, y), r, r);
    p.setBrush(dark);
    p.drawEllipse(QPointF(x, y), r * 0.55, r * 0.55);
  };
  // Fills path with a vertical gradient in painter units, from back at top to belly at bottom. At
  // 0.55 the colour is already 70% of the way to belly.
  auto body = [&](const QPainterPath& path, QColor back, QColor belly, double top, double bottom) {
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, back);
    g.setColorAt(0.55, mix(back, belly, 0.7));
    g.setColorAt(1, belly);
    p.setPen(outline);
    p.setBrush(g);
    p.drawPath(path);
  };
  switch (n) {
    case 0: {  // floating minnow: slim, silver with a blue back, clear lip
      QPainterPath b;
      b.moveTo(3, 5.5);
      b.cubicTo(5, 2.2, 15, 2.0, 21, 4.8);
      b.lineTo(22.5, 5.6);
      b.lineTo(21, 6.4);
      b.cubicTo(15, 8.8, 5, 8.6, 3, 5.5);
      body(b, QColor(40, 110, 220), QColor(235, 240, 250), 2.5, 8.5);
      p.setPen(QPen(QColor(180, 220, 255, 200), 0.8));
      p.setBrush(QColor(190, 230, 255, 170));
      p.drawPolygon(QPolygonF({QPointF(3.2, 5.8), QPointF(0.3, 8.5), QPointF(2.2, 8.8), QPointF(4.2, 6.6)}));
      eye(5.6, 4.9, 1.0);
      hook(12, 8.2);
      break;
    }
    case 1: {  // popper: short and chunky, pearl white with a red cupped face
      QPainterPath b;
      b.moveTo(3, 3);
      b.cubicTo(10, 1.6, 16, 3.0, 20, 5.5);
      b.lineTo(20, 6.5);
      b.cubicTo(16, 9.0, 10, 10.4, 3, 9);
      b.closeSubpath();
      body(b, QColor(236, 236, 250), QColor(255, 255, 240), 2, 10);
      p.setPen(outline);
      p.setBrush(QColor(220, 30, 30));
      p.drawEllipse(QRectF(1.6, 3, 2.8, 6));
      p.setBrush(QColor(255, 255, 255));
      p.drawPolygon(QPolygonF({QPointF(20, 6), QPointF(23.5, 3.5), QPointF(23, 6), QPointF(23.5, 8.5)}));
      eye(6, 4.7, 1.1);
      hook(11, 9.5);
      break;
    }
    case 2: {  // crawler: a round white wake bait with metal wings
      p.setPen(QPen(QColor(200, 200, 210), 0.7));
      p.setBrush(QColor(210, 215, 225));
      p.drawPolygon(QPolygonF({QPointF(7, 5), QPointF(4, 0.8), QPointF(10, 3)}));
      QPainterPath b;
      b.addEllipse(QRectF(3, 3, 17, 7));
      body(b, QColor(255, 140, 180), QColor(255, 250, 250), 3, 10);
      p.setPen(QPen(QColor(160, 160, 170), 0.7));
      p.setBrush(QColor(235, 235, 245));
      p.drawPolygon(QPolygonF({QPointF(7, 7), QPointF(3, 11.5), QPointF(10, 8.5)}));
      eye(5.8, 5.6, 1.0);
      p.setPen(QPen(QColor(255, 80, 140), 0.8));
      p.drawLine(QPointF(20, 6.5), QPointF(23.5, 6.5));
      break;
    }
    case 3: {  // crankbait: fat firetiger body with a big lip
      p.setPen(QPen(QColor(170, 200, 230), 0.6));
      p.setBrush(QColor(200, 225, 245, 200));
      p.drawPolygon(QPolygonF({QPointF(4, 7), QPointF(0.2, 10.8), QPointF(2.5, 11.5), QPointF(6, 8.2)}));
      QPainterPath b;
      b.moveTo(4, 6);
      b.cubicTo(5, 1, 15, 1, 21, 5.5);
      b.lineTo(21, 6.5);
      b.cubicTo(15, 11, 5, 11, 4, 6);
      body(b, QColor(60, 150, 30), QColor(250, 140, 30), 1.5, 10.5);
      p.setPen(QPen(QColor(20, 60, 20), 1.0));
      // Four stripes at x = 9, 12, 15 and 18, each slanting 1.2 units right as it goes down.
      for (double x = 9; x < 19; x += 3) p.drawLine(QPointF(x, 2.6), QPointF(x + 1.2, 6.0));
      eye(7, 4.8, 1.3);
      hook(13, 9.6);
      break;
    }
    case 4: {  // vibration lure: flat, gold with an orange belly
      QPainterPath b;
      b.moveTo(3, 7);
      b.cubicTo(4, 1.2, 12, 0.8, 21, 5);
      b.lineTo(21.5, 6.5);
      b.cubicTo(14, 10.5, 6, 10.5, 3, 7);
      body(b, QColor(196, 140, 10), QColor(255, 150, 40), 1.5, 10);
      p.setPen(QPen(QColor(255, 255, 255, 200), 0.8));
      p.drawLine(QPointF(7, 6.2), QPointF(17, 6.0));
      eye(5.5, 5.2, 1.1);
      hook(9, 9.4);
      hook(17, 8.6);
      break;
    }
    case 5: {  // spinnerbait: wire arm with a gold blade, a skirted head
      p.setPen(QPen(QColor(150, 150, 160), 0.6));
      p.drawLine(QPointF(4, 6), QPointF(11, 1.5));
      p.drawLine(QPointF(11, 1.5), QPointF(16, 1.5));
      p.setPen(QPen(QColor(140, 100, 10), 0.6));
      p.setBrush(QColor(255, 210, 40));
      p.drawEllipse(QRectF(15.5, 0.2, 7.5, 3.2));
      QLinearGradient skirt(5, 0, 20, 0);
      skirt.setColorAt(0, QColor(255, 255, 255));
      skirt.setColorAt(1, QColor(60, 200, 90));
      p.setPen(QPen(QColor(30, 110, 50), 0.5));
      p.setBrush(skirt);
      p.drawPolygon(QPolygonF({QPointF(6, 5.4), QPointF(20, 4.0), QPointF(18, 7.0), QPointF(21, 10),
                               QPointF(6, 8.0)}));
      p.setPen(outline);
      p.setBrush(QColor(40, 170, 70));
      p.drawEllipse(QRectF(2.5, 4.2, 5, 4.6));
      eye(4.2, 6.0, 0.9);
      break;
    }
    case 6: {  // rubber jig: dark lead head, flared brown skirt, big hook
      QLinearGradient skirt(6, 0, 23, 0);
      skirt.setColorAt(0, QColor(60, 40, 30));
      skirt.setColorAt(1, QColor(150, 90, 40));
      p.setPen(QPen(QColor(30, 20, 10), 0.5));
      p.setBrush(skirt);
      p.drawPolygon(QPolygonF({QPointF(7, 4), QPointF(23, 1.5), QPointF(20, 5.5), QPointF(23.5, 9.5),
                               QPointF(19, 8), QPointF(22, 11.5), QPointF(7, 8)}));
      p.setPen(QPen(QColor(200, 140, 60, 180), 0.5));
      // Skirt strands fan out from (9, 6) to y = 3.5, 5.3, 7.1 and 8.9 at the tail.
      for (double y = 3.5; y < 10; y += 1.8) p.drawLine(QPointF(9, 6), QPointF(22, y));
      QRadialGradient head(QPointF(4, 4.5), 5);
      head.setColorAt(0, QColor(110, 110, 125));
      head.setColorAt(1, QColor(20, 20, 28));
      p.setPen(outline);
      p.setBrush(head);
      p.drawEllipse(QRectF(1.5, 3, 7, 6.4));
      eye(3.6, 5.4, 1.0);
      p.setPen(QPen(QColor(90, 90, 100), 0.7));
      p.setBrush(Qt::NoBrush);
      // drawArc takes angles in sixteenths of a degree, so 0 to 180 × 16 is the upper half of the
      // circle.
      p.drawArc(QRectF(5, 0.5, 6, 6), 0, 180 * 16);
      break;
    }
    default: {  // metal jig: heavy lead spoon, dark steel with a hammered sheen
      QPainterPath b;
      b.moveTo(2, 6);
      b.cubicTo(6, 2.0, 16, 2.5, 21, 5.6);
      b.cubicTo(16, 9.8, 6, 10.0, 2, 6);
      QLinearGradient g(0, 2.5, 0, 10);
      g.setColorAt(0, QColor(44, 48, 64));
      g.setColorAt(0.45, QColor(150, 156, 176));
      g.setColorAt(1, QColor(26, 28, 36));
      p.setPen(outline);
      p.setBrush(g);
      p.drawPath(b);
      p.setPen(QPen(QColor(230, 40, 40), 0.9));
      p.drawLine(QPointF(4, 5.5), QPointF(7, 5.5));
      p.setPen(QPen(QColor(120, 120, 130), 0.6));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(21, 4.6, 2.2, 2.2));
      hook(6, 8.4);
      break;
    }
  }
}

// Draws the lure at 1:1. With a threshold of 100, antialiased edge pixels with alpha below 100
// fall outside the mask.
Sprite lureSprite(int n) {
  QImage art = clearCanvas(24, 12);
  QPainter p(&art);
  smooth(p);
  drawLure(p, n);
  p.end();
  return spriteFrom(art, 100);
}

// The lure window's 48 × 24 picture: the lure large on a plate tinted by its group.
QImage lureWindowPicture(int n) {
  // The plate colour groups lures 0–2, 3–5, and 6 onward.
  const QColor plate = n < 3 ? QColor(220, 240, 255) : n < 6 ? QColor(225, 245, 215) : QColor(245, 225, 215);
  QImage img = opaqueCanvas(48, 24, plate);
  QPainter p(&img);
  smooth(p);
  QLinearGradient g(0, 0, 0, 24);
  // The top is lightened 30% towards white and the bottom darkened to 85%, giving the plate a
  // vertical sheen.
  g.setColorAt(0, shade(plate, 1.3));
  g.setColorAt(1, shade(plate, 0.85));
  p.fillRect(QRectF(0, 0, 48, 24), g);
  // Doubling the scale makes the 24 × 12 lure box fill the 48 × 24 picture.
  p.scale(2, 2);
  drawLure(p, n);
  p.end();
  // Reducing to 16 colours also scrubs the kBottom colour from the result.
  return quantize(img, 16);
}

// ---------- bass sprites ----------

Sprite fightFrame(int frame) {
  // Frames 0–2 have their own poses, and frame 3 or any other number takes the default. Each
  // rotation turns about the canvas centre (32, 13): translate there, rotate, then translate back.
  QImage art = clearCanvas(64, 26);
  QPainter p(&art);
  smooth(p);
  BassStyle s;
  switch (frame) {
    case 0:
      s.bend = 0.25;
      drawBass(p, QRectF(1, 2, 62, 22), s);
      break;
    case 1:  // rolling away, tail flicked down
      p.translate(32, 13);
      p.rotate(-8);
      p.translate(-32, -13);
      s.bend = -0.3;
      s.open = 0.5;
      drawBass(p, QRectF(3, 3, 58, 21), s);
      break;
    case 2:  // turned towards the viewer: foreshortened
      s.bend = 0.15;
      s.open = 1.0;
      drawBass(p, QRectF(10, 1, 44, 24), s);
      break;
    default:
      p.translate(32, 13);
      p.rotate(7);
      p.translate(-32, -13);
      s.bend = -0.15;
      s.open = 0.4;
      drawBass(p, QRectF(2, 3, 60, 20), s);
      break;
  }
  p.end();
  return spriteFrom(art);
}

// Water thrown up around a fish at the surface: foam, drops and spray.
void drawSplash(QPainter& p, double cx, double baseY, double width, double height, std::uint32_t seed) {
  // The spray sheets, drops and foam all draw from this one Rng in turn, so changing how many
  // values one part takes shifts every later part.
  Rng rng(seed);
  p.setPen(Qt::NoPen);
  // Spray sheets.
  for (int i = 0; i < 7; ++i) {
    // Seven sheets sit at offsets of −3 to 3 times width / 8 from cx. The height factor 1 − |i −
    // 3| / 5 makes the middle sheet tallest and the outer ones 0.4 as tall.
    const double x = cx + (i - 3) * width / 8 + rng.range(-2, 2);
    const double h = height * rng.range(0.4, 1.0) * (1 - std::abs(i - 3) / 5.0);
    QLinearGradient g(0, baseY - h, 0, baseY);
    g.setColorAt(0, QColor(255, 255, 255, 230));
    g.setColorAt(1, QColor(150, 215, 245, 240));
    p.setBrush(g);
    QPainterPath sheet;
    sheet.moveTo(x - width / 14, baseY);
    // Each sheet is a quadratic hump width / 7 wide whose peak leans outward by (i − 3) × 1.5.
    sheet.quadTo(x + (i - 3) * 1.5, baseY - h * 1.2, x + width / 14, baseY);
    p.drawPath(sheet);
  }
  // Flying drops.
  for (int i = 0; i < 12; ++i) {
    // Angles between −0.95π and −0.05π have a negative sine, so in y-down coordinates every drop
    // lies above the water line.
    const double a = rng.range(-M_PI * 0.95, -M_PI * 0.05);
    const double r = rng.range(0.4, 0.75) * width;
    const QPointF c(cx + std::cos(a) * r * 0.7, baseY + std::sin(a) * height * rng.range(0.6, 1.2));
    const double s = rng.range(0.9, 2.0);
    p.setBrush(QColor(240, 252, 255));
    p.drawEllipse(c, s, s);
  }
  // Foam ring at the water line.
  QRadialGradient foam(QPointF(cx, baseY), width * 0.6);
  foam.setColorAt(0, QColor(255, 255, 255, 250));
  foam.setColorAt(0.8, QColor(210, 240, 255, 240));
  foam.setColorAt(1, QColor(190, 230, 255, 0));
  p.setBrush(foam);
  // The ellipse reaches 0.55 × width across, which is 0.917 of the gradient's radius. That falls
  // between the stops at 0.8 and 1, so the rim's alpha is about 100 rather than fully clear.
  p.drawEllipse(QPointF(cx, baseY), width * 0.55, height * 0.22);
}

Sprite riseFrame(int frame) {
  QImage art = clearCanvas(80, 32);
  QPainter p(&art);
  smooth(p);
  BassStyle s;
  s.open = 1.0;
  // Frame 0 tilts the fish head-up with a narrower splash to its right, and any other frame tilts
  // it the other way with a wider, taller splash.
  if (frame == 0) {
    // Head thrown up out of the water, shaking.
    p.save();
    p.translate(40, 16);
    p.rotate(26);
    p.translate(-40, -16);
    s.bend = 0.55;
    drawBass(p, QRectF(14, 3, 54, 21), s);
    // Restoring before the splash keeps the splash level and paints it over the fish at the water
    // line.
    p.restore();
    drawSplash(p, 46, 28, 52, 12, 31);
  } else {
    p.save();
    p.translate(40, 16);
    p.rotate(-12);
    p.translate(-40, -16);
    s.bend = -0.6;
    drawBass(p, QRectF(10, 2, 58, 21), s);
    p.restore();
    drawSplash(p, 34, 28, 60, 16, 32);
  }
  p.end();
  return spriteFrom(art);
}

Sprite landingFrame() {
  QImage art = clearCanvas(64, 20);
  QPainter p(&art);
  smooth(p);
  BassStyle s;
  s.open = 0.8;
  s.bend = -0.2;
  p.save();
  p.translate(32, 10);
  p.rotate(-6);
  p.translate(-32, -10);
  drawBass(p, QRectF(2, 1, 52, 16), s);
  p.restore();
  // Wake behind the tail and foam under the body at the water line.
  Rng rng(41);
  p.setPen(Qt::NoPen);
  // Fourteen wake bubbles run from x ≈ 34 in steps of about 2.1, behind the tilted body, each
  // slightly flattened and jittered around the water line at y = 16.
  for (int i = 0; i < 14; ++i) {
    const double x = 34 + i * 2.1 + rng.range(-1, 1);
    const double r = 1.2 + rng.uniform() * 1.8;
    p.setBrush(QColor(235, 250, 255, 235));
    p.drawEllipse(QPointF(x, 16 + rng.range(-2.5, 1.5)), r, r * 0.8);
  }
  QLinearGradient foam(0, 15, 0, 20);
  foam.setColorAt(0, QColor(255, 255, 255, 240));
  foam.setColorAt(1, QColor(180, 230, 255, 230));
  p.setBrush(foam);
  p.drawRoundedRect(QRectF(4, 15.5, 58, 4), 2, 2);
  p.end();
  return spriteFrom(art);
}

Sprite lostBurst() {
  QImage art = clearCanvas(30, 30);
  QPainter p(&art);
  smooth(p);
  const QPointF c(15, 15);
  // Twelve rays 30° apart, turned by 0.13 radians, all start 6 units from the centre. Odd rays are
  // shorter (11.5) and thinner (1.4) than even ones (14.2, 2.0).
  for (int i = 0; i < 12; ++i) {
    const double a = i * M_PI / 6 + 0.13;
    const double r0 = 6.0, r1 = (i % 2) ? 11.5 : 14.2;
    p.setPen(QPen(QColor(255, 255, 255), (i % 2) ? 1.4 : 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(std::cos(a) * r0, std::sin(a) * r0), c + QPointF(std::cos(a) * r1, std::sin(a) * r1));
  }
  p.end();
  // The lower threshold of 90 keeps more of the thin rays' antialiased edges in the mask.
  return spriteFrom(art, 90);
}

// Search marker n (1..4): grey bass on black in a dashed frame of the zone size.
Sprite marker(int n) {
  QImage art = clearCanvas(64, 32);
  QPainter p(&art);
  smooth(p);
  BassStyle s;
  s.grey = true;
  // Indexed by n, so entry 0 is never used for n in 1..4. Example n = 1: w = 52 × 0.62 + 4 = 36.24
  // and h = 14.4, centred at (32, 16).
  const double scale[5] = {0, 0.62, 0.72, 0.82, 0.92};
  const double w = 52 * scale[n] + 4, h = 20 * scale[n] + 2;
  drawBass(p, QRectF(32 - w / 2, 16 - h / 2, w, h), s);
  // The painter must end before setPixel writes straight into the image.
  p.end();
  // The frame is drawn pixel-exact without antialiasing, in the class colour.
  const QRgb colours[5] = {0, qRgb(255, 0, 255), qRgb(128, 0, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};
  // The frame shrinks by 8 × 4 per step: n = 1 fills 64 × 32, and n = 4 is 40 × 20 from (12, 6) to
  // (51, 25).
  const int fw = 64 - 8 * (n - 1), fh = 32 - 4 * (n - 1);
  const int x0 = (64 - fw) / 2, y0 = (32 - fh) / 2, x1 = x0 + fw - 1, y1 = y0 + fh - 1;
  // Forcing the alpha opaque makes spriteFrom count every frame pixel as covered, whatever the
  // threshold.
  auto put = [&](int x, int y) { art.setPixel(x, y, colours[n] | 0xff000000); };
  if (n < 4) {
    // Dashes of 4 on, 2 off, running from both corners towards the middle.
    auto on = [](int k, int length) { return (k < length / 2 ? k : length - 1 - k) % 6 < 4; };
    // on(k, length) measures k from the nearer end, so the pattern mirrors at the middle, and k %
    // 6 < 4 gives 4 pixels on, 2 off. Example with length 64: k = 0–3 are on, 4–5 off, and k = 63
    // counts as 0, so it is on.
    for (int x = x0; x <= x1; ++x)
      if (on(x - x0, fw)) put(x, y0), put(x, y1);
    for (int y = y0; y <= y1; ++y)
      if (on(y - y0, fh)) put(x0, y), put(x1, y);
  } else {
    // n = 4 draws only corner brackets: six pixels along each horizontal edge and five down each
    // vertical edge from every corner, sharing the corner pixel.
    for (int k = 0; k < 6; ++k) {
      put(x0 + k, y0), put(x1 - k, y0), put(x0 + k, y1), put(x1 - k, y1);
      if (k < 5) put(x0, y0 + k), put(x1, y0 + k), put(x0, y1 - k), put(x1, y1 - k);
    }
  }
  // Keep the frame's width: one pixel inside, second pixel for frames 2 and 3.
  return spriteFrom(art);
}

// The bass hanging head up from the angler's hand in the catch photo (130 × 350).
Sprite hangingBass(int frame) {
  QImage art = clearCanvas(130, 350);
  QPainter p(&art);
  smooth(p);
  // Rotates about the canvas centre. The bass is laid out in a 350 × 130 landscape box whose
  // centre (175, 65) is moved onto (65, 175) and turned by about 90°, so it stands upright in the
  // 130 × 350 canvas.
  p.translate(65, 175);
  // Frame 1 turns 93° and bends one way; any other frame, such as 2, turns 87° and bends the other
  // way.
  p.rotate(frame == 1 ? 93 : 87);
  p.translate(-175, -65);
  BassStyle s;
  s.open = frame == 1 ? 0.9 : 0.6;
  s.bend = frame == 1 ? 0.75 : -0.75;
  drawBass(p, QRectF(2, 18, 346, 94), s);
  p.end();
  return spriteFrom(art);
}

}  // namespace

void makeSprites(Catalogue& out) {
  // Lures 0–7, so lure 7 takes drawLure's default case. Each sprite stores its picture and then
  // its mask under paired names.
  for (int n = 0; n < 8; ++n) {
    const Sprite s = lureSprite(n);
    out.sprite(QStringLiteral("form1/imgR_%1").arg(n), QStringLiteral("form1/imgMR_%1").arg(n), s);
  }
  for (int n = 0; n < 8; ++n) out.picture(QStringLiteral("form2/lure_%1").arg(n), lureWindowPicture(n));
  for (int f = 0; f < 4; ++f)
    out.sprite(QStringLiteral("form1/imgL_BASS_%1").arg(f), QStringLiteral("form1/imgM_BASS_%1").arg(f),
               fightFrame(f));
  for (int f = 0; f < 2; ++f)
    out.sprite(QStringLiteral("form1/imgRIZE_%1").arg(f), QStringLiteral("form1/imgM_RIZE_%1").arg(f),
               riseFrame(f));
  out.sprite(QStringLiteral("form1/imgGET"), QStringLiteral("form1/imgM_GET"), landingFrame());
  out.sprite(QStringLiteral("form1/imgLOST"), QStringLiteral("form1/imgMLOST"), lostBurst());
  // Markers are numbered 1..4 to match the scale and colour tables indexed by n.
  for (int n = 1; n <= 4; ++n)
    out.sprite(QStringLiteral("form1/imgFISH_%1").arg(n), QStringLiteral("form1/imgM_FISH_%1").arg(n), marker(n));
  // Frames 1 and 2 give the two poses that hangingBass chooses between.
  for (int f = 1; f <= 2; ++f)
    out.sprite(QStringLiteral("form3/imgGET_%1").arg(f), QStringLiteral("form3/imgM_GET_%1").arg(f),
               hangingBass(f));
}

}  // namespace assetgen
