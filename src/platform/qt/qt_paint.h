// Classic 3D edges in the fixed system colours, drawn the same on every
// desktop whatever the face colour. Edges are filled pixel rows and columns,
// not lines: on a zoomed screen a one-pixel line falls half a pixel off and
// lets the face show outside its edge.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>

namespace tomiro::qtp::paint {

inline const QColor kFace(192, 192, 192);
inline const QColor kHighlight(255, 255, 255);
inline const QColor kLight(223, 223, 223);
inline const QColor kShadow(128, 128, 128);
inline const QColor kDarkShadow(0, 0, 0);

inline void edge(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  p.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
  p.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
  p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
  p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
}

// The outermost pixels of r in one colour.
inline void ring(QPainter& p, const QRect& r, const QColor& color) { edge(p, r, color, color); }

inline void raised(QPainter& p, const QRect& r) {
  edge(p, r, kHighlight, kDarkShadow);
  edge(p, r.adjusted(1, 1, -1, -1), kLight, kShadow);
}

inline void sunken(QPainter& p, const QRect& r) {
  edge(p, r, kShadow, kHighlight);
  edge(p, r.adjusted(1, 1, -1, -1), kDarkShadow, kLight);
}

// A fixed dialog frame, three pixels wide.
inline void dialogFrame(QPainter& p, const QRect& r) {
  edge(p, r, kFace, kDarkShadow);
  edge(p, r.adjusted(1, 1, -1, -1), kHighlight, kShadow);
  ring(p, r.adjusted(2, 2, -2, -2), kFace);
}

}  // namespace tomiro::qtp::paint
