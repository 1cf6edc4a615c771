// Pictures of the other windows: splash, icons, the catch photo's backdrop and
// GET banner, and the record window's title picture.
#include <cmath>

#include "art.h"

namespace assetgen {
namespace {

// Lettering with a dark outline and a vertical gradient fill.
void letters(QPainter& p, const QString& text, const QFont& font, QPointF baseline, QColor top,
             QColor bottom, QColor outline, double outlineWidth) {
  // The outline is stroked first with a round pen, then the gradient fill is drawn over it without
  // a pen. The fill therefore hides the inner half of the stroke, and only outlineWidth / 2 of the
  // outline shows outside the glyphs. The gradient runs across the path's own bounding box, so top
  // and bottom land on the drawn letters' top and bottom rather than on the font's ascent and
  // descent.
  QPainterPath path;
  path.addText(baseline, font, text);
  const QRectF r = path.boundingRect();
  p.setPen(QPen(outline, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawPath(path);
}

QFont font(const QString& family, double pixelSize, bool bold = true) {
  QFont f(family);
  // setPixelSize takes an int, so fractional sizes are rounded to the nearest pixel; 16.5 becomes
  // 17.
  f.setPixelSize(int(std::lround(pixelSize)));
  f.setBold(bold);
  f.setStyleStrategy(QFont::PreferAntialias);
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

void waterGradient(QPainter& p, const QRectF& r, QColor top, QColor bottom) {
  // The gradient is anchored to the rectangle's own top and bottom edges, not the image's, so each
  // band of water gets the full colour range.
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.fillRect(r, g);
}

void ripples(QPainter& p, QPointF c, double w, double h, int rings, QColor colour) {
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < rings; ++i) {
    // Each outer ring is fainter and larger: with 3 rings the alphas are 200, 150 and 100 and the
    // radii scale by 1, 1.45 and 1.9. Changing colour here alters only this function's by-value
    // copy.
    colour.setAlpha(200 - i * 50);
    p.setPen(QPen(colour, 1.2));
    const double k = 1 + i * 0.45;
    p.drawEllipse(c, w * k, h * k);
  }
}

void jumpingBass(QPainter& p, QPointF centre, double length, double angle, double bend) {
  // The fish rectangle is centred on the origin, so rotate() turns it about its own centre.
  // restore() then drops the translation and rotation before the caller draws anything else.
  p.save();
  p.translate(centre);
  p.rotate(angle);
  BassStyle s;
  s.open = 1.0;
  s.bend = bend;
  // Height is 0.38 of the length, centred vertically; length 92 gives the rectangle (-46, -17.48,
  // 92, 34.96).
  drawBass(p, QRectF(-length / 2, -length * 0.19, length, length * 0.38), s);
  p.restore();
}

QImage splash() {
  // The sky fills rows 0 to 92 and the water fills rows 92 to 140, so the horizon, the hill base
  // and the water's top all share y 92.
  QImage img = opaqueCanvas(300, 140);
  QPainter p(&img);
  smooth(p);
  // Evening sky over the lake.
  QLinearGradient sky(0, 0, 0, 92);
  sky.setColorAt(0, QColor(40, 70, 160));
  sky.setColorAt(0.6, QColor(240, 150, 110));
  sky.setColorAt(1, QColor(255, 214, 140));
  p.fillRect(QRectF(0, 0, 300, 92), sky);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 236, 170));
  p.drawEllipse(QPointF(235, 86), 16, 16);
  // Mountains and shore.
  QPainterPath hills;
  // The ridge is sampled every 3 pixels between two points on the horizon. Filling the path
  // therefore closes it along y 92, and the hills sit directly on the water.
  hills.moveTo(0, 92);
  for (int x = 0; x <= 300; x += 3) hills.lineTo(x, 74 - 12 * noise1(x / 40.0, 5) - 6 * noise1(x / 13.0, 6));
  hills.lineTo(300, 92);
  p.setBrush(QColor(60, 60, 110));
  p.drawPath(hills);
  waterGradient(p, QRectF(0, 92, 300, 48), QColor(255, 190, 130), QColor(30, 60, 130));
  p.setPen(QPen(QColor(255, 240, 200, 160), 1));
  // The sun's reflection is 8 streaks, 4 px apart, each 2 px wider than the one above. The first
  // runs from x 222 to 248 at y 96 and the last from 215 to 255 at y 124, under the sun at x 235.
  for (int i = 0; i < 8; ++i) p.drawLine(QPointF(222 - i, 96 + i * 4), QPointF(248 + i, 96 + i * 4));
  // The bass leaping out of the water.
  ripples(p, QPointF(70, 112), 30, 6, 3, QColor(255, 255, 255));
  jumpingBass(p, QPointF(72, 78), 92, -32, 0.4);
  // Drops.
  Rng rng(7);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 16; ++i) {
    p.setBrush(QColor(230, 245, 255));
    const double r = rng.range(1, 2.4);
    p.drawEllipse(QPointF(30 + rng.uniform() * 90, 90 + rng.uniform() * 22), r, r);
  }
  // Title lettering.
  letters(p, QStringLiteral("BASS"), font(pgothicFamily(), 42), QPointF(138, 48), QColor(255, 250, 200),
          QColor(255, 170, 30), QColor(60, 20, 10), 4);
  letters(p, QStringLiteral("fishing in"), font(pgothicFamily(), 16), QPointF(150, 70), QColor(255, 255, 255),
          QColor(220, 230, 255), QColor(30, 30, 70), 3);
  letters(p, QStringLiteral("富見湖"), font(gothicFamily(), 34), QPointF(150, 124), QColor(255, 255, 255),
          QColor(150, 220, 255), QColor(10, 30, 80), 4);
  // Thin frame.
  p.setPen(QPen(QColor(20, 30, 60), 2));
  p.setBrush(Qt::NoBrush);
  // The frame is inset by 1 so that the 2 px pen, centred on the rectangle's edge, stays inside
  // the 300 × 140 image.
  p.drawRect(QRectF(1, 1, 298, 138));
  p.end();
  return img;
}

// The program's icon, drawn on 64 × 64 units.
void paintIcon(QPainter& p, int size) {
  smooth(p);
  // All the drawing below uses 64 units; for size 32 the scale is 0.5, so the rounded square maps
  // to about (0.5, 0.5, 31, 31).
  p.scale(size / 64.0, size / 64.0);
  QRadialGradient bg(QPointF(26, 22), 44);
  bg.setColorAt(0, QColor(120, 210, 255));
  bg.setColorAt(1, QColor(10, 70, 170));
  p.setPen(QPen(QColor(10, 30, 80), 2));
  p.setBrush(bg);
  p.drawRoundedRect(QRectF(1, 1, 62, 62), 12, 12);
  p.setPen(QPen(QColor(255, 255, 255, 200), 2));
  p.setBrush(Qt::NoBrush);
  // Arc angles are in sixteenths of a degree, running from 0 to 180 degrees. This is the top half
  // of an ellipse centred at y 51, a wave line under the fish.
  p.drawArc(QRectF(6, 44, 52, 14), 0, 180 * 16);
  jumpingBass(p, QPointF(33, 32), 58, -28, 0.45);
}

QImage icon(int size) {
  // On this black canvas the black shows through outside the rounded corners; desktopIcon draws
  // the same art on a clear canvas instead.
  QImage img = opaqueCanvas(size, size, QColor(0, 0, 0));
  QPainter p(&img);
  paintIcon(p, size);
  p.end();
  return img;
}

// The same art for the desktop's menus and task bars, clear around its
// rounded corners.
QImage desktopIcon(int size) {
  QImage img = clearCanvas(size, size);
  QPainter p(&img);
  paintIcon(p, size);
  p.end();
  return img;
}

// The catch photo's backdrop: the angler facing us, right hand raised to hold
// the bass, on a light-blue ground, with a red band and a word of praise.
QImage photoBackdrop() {
  QImage img = opaqueCanvas(280, 400);
  QPainter p(&img);
  smooth(p);
  QLinearGradient ground(0, 0, 0, 335);
  ground.setColorAt(0, QColor(200, 236, 255));
  ground.setColorAt(1, QColor(130, 200, 245));
  // The ground ends at y 335, where the red band below begins.
  p.fillRect(QRectF(0, 0, 280, 335), ground);
  // Soft sunburst behind the angler.
  p.setPen(Qt::NoPen);
  // There are 16 wedges, each π/16 wide, starting every π/8, so lit and unlit wedges alternate
  // around (150, 150). Their length of 400 reaches past the farthest corner, (0, 400), which is
  // about 292 away.
  for (int i = 0; i < 16; ++i) {
    QPainterPath ray;
    const double a0 = i * M_PI / 8, a1 = a0 + M_PI / 16;
    ray.moveTo(150, 150);
    ray.lineTo(150 + 400 * std::cos(a0), 150 + 400 * std::sin(a0));
    ray.lineTo(150 + 400 * std::cos(a1), 150 + 400 * std::sin(a1));
    ray.closeSubpath();
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawPath(ray);
  }
  const QColor outline(40, 30, 26), skin(240, 196, 156), vest(176, 164, 112), shirt(196, 62, 48);
  const QColor jeans(52, 82, 150), cap(36, 86, 170);
  auto limb = [&](QPointF a, QPointF b, double w, QColor c) {
    p.setPen(QPen(outline, w + 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a, b);
    p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a, b);
  };
  // Legs.
  limb(QPointF(160, 262), QPointF(152, 335), 22, shade(jeans, 0.85));
  limb(QPointF(196, 262), QPointF(204, 335), 22, jeans);
  // Left arm down, holding the rod.
  limb(QPointF(215, 170), QPointF(238, 228), 15, shirt);
  limb(QPointF(238, 228), QPointF(236, 270), 12, skin);
  p.setPen(QPen(QColor(30, 30, 40), 3, Qt::SolidLine, Qt::RoundCap));
  // The dark line is the rod, from (232, 300) up to (262, 120). The thicker tan segment over its
  // lower end is the grip held by the hand near (236, 270).
  p.drawLine(QPointF(232, 300), QPointF(262, 120));
  p.setPen(QPen(QColor(196, 150, 96), 6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(232, 300), QPointF(238, 262));
  // Body.
  QPainterPath body;
  body.moveTo(146, 168);
  body.quadTo(178, 150, 212, 168);
  body.lineTo(216, 270);
  body.lineTo(142, 270);
  body.closeSubpath();
  // The vest's gradient spans the body's x range, 142 to 216, darkening both sides against a
  // lighter middle.
  QLinearGradient vg(142, 0, 216, 0);
  vg.setColorAt(0, shade(vest, 0.8));
  vg.setColorAt(0.5, vest);
  vg.setColorAt(1, shade(vest, 0.85));
  p.setPen(QPen(outline, 2));
  p.setBrush(vg);
  p.drawPath(body);
  p.setBrush(shirt);
  p.drawRect(QRectF(170, 162, 18, 108));
  p.setPen(QPen(shade(vest, 0.7), 1.5));
  p.setBrush(shade(vest, 0.95));
  for (QRectF r : {QRectF(150, 200, 16, 14), QRectF(192, 200, 16, 14), QRectF(150, 226, 16, 14),
                   QRectF(192, 226, 16, 14)})
    p.drawRect(r);
  p.setPen(QPen(QColor(70, 46, 30), 6));
  p.drawLine(QPointF(143, 266), QPointF(215, 266));
  // Right arm raised above the head; the hand holds the bass's jaw near (110, 34).
  limb(QPointF(146, 172), QPointF(118, 118), 15, shirt);
  limb(QPointF(118, 118), QPointF(112, 52), 12, skin);
  p.setPen(QPen(outline, 2));
  p.setBrush(skin);
  // The hand is centred at (111, 44) with a vertical radius of 12, so its top sits near y 32, by
  // the jaw point named above.
  p.drawEllipse(QPointF(111, 44), 10, 12);
  // Head with a cap, smiling.
  p.setBrush(skin);
  p.drawEllipse(QPointF(179, 128), 24, 27);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 30, 40));
  p.drawEllipse(QPointF(170, 126), 2.6, 3.2);
  p.drawEllipse(QPointF(189, 126), 2.6, 3.2);
  p.setPen(QPen(outline, 2, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // The arc covers 200 to 340 degrees, counted anticlockwise from three o'clock, which is the
  // lower part of the ellipse: a smile.
  p.drawArc(QRectF(168, 130, 22, 14), 200 * 16, 140 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(240, 140, 130, 120));
  p.drawEllipse(QPointF(163, 137), 4, 2.5);
  p.drawEllipse(QPointF(195, 137), 4, 2.5);
  QPainterPath capPath;
  capPath.moveTo(154, 118);
  capPath.quadTo(156, 94, 179, 92);
  capPath.quadTo(202, 94, 204, 118);
  capPath.closeSubpath();
  p.setPen(QPen(outline, 2));
  p.setBrush(cap);
  p.drawPath(capPath);
  // The brim ellipse spans y 112 to 122 and is drawn after the crown, so it covers the crown's
  // flat base at y 118.
  p.drawEllipse(QRectF(150, 112, 58, 10));
  p.setBrush(QColor(250, 250, 250));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(179, 104), 5, 4);
  // Red band with the word of congratulation.
  p.fillRect(QRectF(0, 335, 280, 65), QColor(220, 30, 30));
  p.fillRect(QRectF(0, 335, 280, 3), QColor(255, 220, 80));
  letters(p, QStringLiteral("おめでとう！"), font(pgothicFamily(), 17), QPointF(8, 376), QColor(255, 255, 255),
          QColor(255, 240, 160), QColor(90, 0, 0), 3);
  p.end();
  return img;
}

QImage getBanner() {
  // The canvas is filled red; the arrow and the lettering cover only part of it.
  QImage img = opaqueCanvas(200, 130, QColor(255, 0, 0));
  QPainter p(&img);
  smooth(p);
  // Two-coloured arrow rising from lower left to upper right.
  QPainterPath arrow;
  arrow.moveTo(10, 112);
  arrow.lineTo(136, 58);
  arrow.lineTo(128, 42);
  arrow.lineTo(190, 44);
  arrow.lineTo(150, 92);
  arrow.lineTo(144, 76);
  arrow.lineTo(22, 128);
  arrow.closeSubpath();
  p.setPen(QPen(QColor(120, 0, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(QColor(255, 210, 0));
  p.drawPath(arrow);
  // save() and restore() bracket the clipping, so the lettering drawn afterwards is not clipped.
  // The clip is the triangle below the line from (0, 130) to (200, 44). Refilling the arrow inside
  // it without a pen turns the lower side blue, while the upper side stays yellow.
  p.save();
  p.setClipRect(QRectF(0, 0, 200, 130));
  QPainterPath lower;
  lower.moveTo(0, 130);
  lower.lineTo(200, 44);
  lower.lineTo(200, 130);
  lower.closeSubpath();
  p.setClipPath(lower);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 120, 255));
  p.drawPath(arrow);
  p.restore();
  // The lettering is drawn last so it sits over both halves of the arrow.
  letters(p, QStringLiteral("GET"), font(pgothicFamily(), 70), QPointF(14, 78), QColor(255, 255, 255),
          QColor(255, 240, 120), QColor(60, 0, 0), 6);
  letters(p, QStringLiteral("!"), font(pgothicFamily(), 80), QPointF(160, 82), QColor(255, 255, 255),
          QColor(255, 240, 120), QColor(60, 0, 0), 6);
  p.end();
  return img;
}

QImage titlePicture() {
  // The sky fills rows 0 to 86 and the water fills rows 86 to 120; the ripples at y 92 sit just
  // below that waterline.
  QImage img = opaqueCanvas(110, 120);
  QPainter p(&img);
  smooth(p);
  QLinearGradient sky(0, 0, 0, 86);
  sky.setColorAt(0, QColor(90, 170, 240));
  sky.setColorAt(1, QColor(210, 240, 255));
  p.fillRect(QRectF(0, 0, 110, 86), sky);
  waterGradient(p, QRectF(0, 86, 110, 34), QColor(40, 170, 230), QColor(10, 70, 150));
  ripples(p, QPointF(58, 92), 20, 4, 3, QColor(255, 255, 255));
  jumpingBass(p, QPointF(56, 62), 86, -38, 0.45);
  // A fixed seed, as in the splash, with 10 smaller drops around the fish.
  Rng rng(12);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 10; ++i) {
    p.setBrush(QColor(235, 250, 255));
    const double r = rng.range(0.8, 2);
    p.drawEllipse(QPointF(30 + rng.uniform() * 60, 80 + rng.uniform() * 14), r, r);
  }
  letters(p, QStringLiteral("BASS"), font(pgothicFamily(), 24), QPointF(6, 24), QColor(255, 250, 200),
          QColor(255, 160, 20), QColor(60, 20, 10), 3);
  letters(p, QStringLiteral("fishing"), font(pgothicFamily(), 12), QPointF(58, 36), QColor(255, 255, 255),
          QColor(220, 230, 255), QColor(20, 30, 80), 2.5);
  letters(p, QStringLiteral("富見湖"), font(gothicFamily(), 20), QPointF(24, 114), QColor(255, 255, 255),
          QColor(160, 220, 255), QColor(10, 30, 80), 3);
  p.end();
  return img;
}

}  // namespace

void makeWindowArt(Catalogue& out) {
  // The splash is stored unchanged, while each picture below has scrubBottomColour applied before
  // it is added.
  out.picture(QStringLiteral("form7/splash"), splash());
  QImage small = icon(32), large = icon(64);
  scrubBottomColour(small);
  scrubBottomColour(large);
  out.picture(QStringLiteral("form5/Image1"), small);
  out.picture(QStringLiteral("app/icon"), large);
  // Installed with the program, not embedded in it.
  for (const int size : {16, 32, 48, 64, 128, 256})
    out.file(QStringLiteral("icons/hicolor/%1x%1/apps/tomiro.png").arg(size),
             pngBytes(desktopIcon(size), true), false);
  // The three pictures are generated first and each is scrubbed, all before any of them is stored.
  QImage photo = photoBackdrop(), banner = getBanner(), title = titlePicture();
  scrubBottomColour(photo);
  scrubBottomColour(banner);
  scrubBottomColour(title);
  out.picture(QStringLiteral("form3/backdrop"), photo);
  out.picture(QStringLiteral("form3/imgGETO"), banner);
  out.picture(QStringLiteral("form4/Image1"), title);
}

}  // namespace assetgen
