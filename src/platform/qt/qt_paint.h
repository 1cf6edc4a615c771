// Classic 3D edges in the fixed system colours, drawn the same on every
// desktop whatever the face colour.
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
  p.setPen(topLeft);
  p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
  p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
  p.setPen(bottomRight);
  p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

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
  p.setPen(kFace);
  p.drawRect(r.adjusted(2, 2, -3, -3));
}

}  // namespace tomiro::qtp::paint
