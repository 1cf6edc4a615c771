// How the widgets behind the Qt platform's controls paint themselves, in
// the classic look whatever the desktop, and the name box's filter.
#include "platform/qt/qt_widgets.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <string>

#include "platform/qt/qt_controls.h"
#include "platform/raster/raster.h"

namespace tomiro::qtp {

namespace {

using paint::kDarkShadow;
using paint::kFace;
using paint::kHighlight;
using paint::kShadow;

void drawRaised(QPainter& p, const QRect& r) { paint::raised(p, r); }
void drawSunken(QPainter& p, const QRect& r) { paint::sunken(p, r); }

// A push button held down: a black frame around a grey one.
void drawPushed(QPainter& p, const QRect& r) {
  // The outer ring is dark and the inner ring is grey, one pixel inside.
  paint::ring(p, r, kDarkShadow);
  paint::ring(p, r.adjusted(1, 1, -1, -1), kShadow);
}

// Disabled captions are engraved: white shifted by one pixel under grey.
void drawCaption(QPainter& p, const QRect& r, int flags, const QString& text, const QColor& color,
                 bool enabled) {
  if (!enabled) {
    p.setPen(kHighlight);
    // The white copy lies one pixel down and right; the grey text drawn over it leaves only that
    // edge showing.
    p.drawText(r.translated(1, 1), flags, text);
    p.setPen(kShadow);
    p.drawText(r, flags, text);
    return;
  }
  p.setPen(color);
  p.drawText(r, flags, text);
}

// As on the game's home system, the focus mark shows only while the player
// uses the keyboard.
bool showsFocusMark(const QWidget& w, const Host& host) {
  return w.hasFocus() && host.focusMarksShown();
}

// A button's face: pushed while held, sunken and dotted while checked.
void drawButtonFace(QPainter& p, const QRect& r, const QColor& face, bool down, bool on) {
  p.fillRect(r, face);
  if (down) {
    drawPushed(p, r);
  } else if (on) {
    drawSunken(p, r);
    // The dither covers the face two pixels inside the sunken border.
    p.fillRect(r.adjusted(2, 2, -2, -2), QBrush(kHighlight, Qt::Dense4Pattern));
  } else {
    drawRaised(p, r);
  }
}

void drawFocusMark(QPainter& p, const QRect& r) {
  QPen pen(kDarkShadow, 1, Qt::DotLine);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // With a 1-pixel pen, drawRect covers one pixel beyond the right and bottom, so the rectangle is
  // shrunk by one pixel first.
  p.drawRect(r.adjusted(0, 0, -1, -1));
}

}  // namespace

void FaceButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  const bool down = isDown();
  // Only checkable buttons, the prompts, can show the checked face.
  const bool on = isCheckable() && isChecked();
  drawButtonFace(p, r, face, down, on);
  QRect textRect = r.adjusted(3, 2, -3, -2);
  // The caption moves with the face while it is pressed or checked.
  if (down || on) textRect.translate(1, 1);
  drawCaption(p, textRect, static_cast<int>(align | Qt::AlignVCenter | Qt::TextWordWrap), text(),
              textColor, isEnabled());
  if (showsFocusMark(*this, host_)) drawFocusMark(p, r.adjusted(4, 4, -4, -4));
}

void PictureButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  const bool down = isDown();
  const bool on = isChecked();
  drawButtonFace(p, r, face, down, on);
  if (!picture.isNull()) {
    // The picture is centred; one larger than the button gets a negative offset and is cropped.
    QPoint at((r.width() - picture.width()) / 2, (r.height() - picture.height()) / 2);
    if (down || on) at += QPoint(1, 1);
    if (!isEnabled()) p.setOpacity(0.4);
    p.drawImage(at, picture);
    p.setOpacity(1.0);
  }
  if (showsFocusMark(*this, host_)) drawFocusMark(p, r.adjusted(3, 3, -3, -3));
}

void PictureLabel::paintEvent(QPaintEvent*) {
  const QPixmap picture = pixmap();
  if (picture.isNull()) return;
  QPainter p(this);
  // Without smoothing, each picture pixel scales to a solid block.
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.drawPixmap(rect(), picture);
}

void TextLabel::paintEvent(QPaintEvent* event) {
  // Text on one line is left to QLabel.
  if (!text().contains(QLatin1Char('\n'))) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  drawFrame(&painter);
  const QRect area = contentsRect().adjusted(1, 1, -1, -1);
  const QFontMetrics metrics(font());
  // The pitch is at least 1 so that the division below never divides by zero.
  const int pitch = std::max(1, QFontInfo(font()).pixelSize());
  QStringList lines;
  for (const QString& paragraph : text().split(QLatin1Char('\n'))) {
    QString line;
    for (const QChar c : paragraph) {
      if (c == QLatin1Char('\r')) continue;
      // Lines break at any character that would overflow, not at words; a first character wider
      // than the area still stays on its line.
      if (!line.isEmpty() && metrics.horizontalAdvance(line + c) > area.width()) {
        lines << line;
        line.clear();
      }
      line += c;
    }
    lines << line;
  }
  // A trailing newline would leave an empty last line, so it is dropped.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  const int fitting = std::max(1, area.height() / pitch);
  const int first = std::max<int>(0, static_cast<int>(lines.size()) - fitting);
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  int y = area.top();
  for (int i = first; i < lines.size(); ++i, y += pitch)
    painter.drawText(QRect(area.left(), y, area.width(), pitch),
                     static_cast<int>(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop |
                         Qt::TextDontClip,
                     lines[i]);
}

void CaptionFrame::paintEvent(QPaintEvent*) {
  const QString caption = title();
  if (caption.isEmpty()) return;
  QPainter p(this);
  const QFontMetrics metrics(font());
  // The box starts half a caption height down, so its top border runs through the caption's
  // middle.
  const int top = metrics.height() / 2;
  const QRect box(0, top, width(), height() - top);
  paint::ring(p, box.adjusted(0, 0, -1, -1), kShadow);
  paint::ring(p, box.adjusted(1, 1, 0, 0), kHighlight);
  const QRect captionRect(7, 0, metrics.horizontalAdvance(caption) + 4, metrics.height());
  // The window colour covers the border behind the caption.
  p.fillRect(captionRect, palette().color(QPalette::Window));
  drawCaption(p, captionRect, Qt::AlignCenter, caption, palette().color(QPalette::WindowText),
              isEnabled());
}

void LineWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Level and upright lines as whole pixels at any zoom.
  if (from.y() == to.y() || from.x() == to.x()) {
    // QRect(from, to) includes both end points; normalized handles points given in either order.
    p.fillRect(QRect(from, to).normalized(), color);
    return;
  }
  p.setPen(QPen(color, 1));
  p.drawLine(from, to);
}

void SurfaceWidget::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  if (surface == nullptr) {
    p.fillRect(rect(), Qt::black);
    return;
  }
  const QImage& image = surface->image();
  // With WA_OpaquePaintEvent no background is drawn, so an image smaller than the widget needs
  // black behind it.
  if (image.width() < width() || image.height() < height()) p.fillRect(rect(), Qt::black);
  p.drawImage(event->rect(), image, event->rect());
}

QValidator::State FilterValidator::validate(QString& input, int& pos) const {
  auto* edit = dynamic_cast<const NameEdit*>(parent());
  if (!filter || edit == nullptr || !edit->playerEditing()) return Acceptable;
  // The game works in code points, not UTF-16 units; the caret is converted back below.
  int caret = toCodePointIndex(input, pos);
  std::string kept;
  bool done = false;
  const std::string before = utf8(input);
  if (host_.isClosing()) return Acceptable;
  // The call runs on a copy of the filter, so replacing filter while the game runs leaves the
  // running one intact.
  const platform::InputFilter game = filter;
  callGame(host_, [&] {
    QtControl* control = controlOf(const_cast<NameEdit*>(edit));
    const std::string name = control ? control->tapName() : std::string();
    (void)host_.platformDoor().call(name, {.kind = platform::Event::Kind::Filter, .text = before, .caret = caret},
                                    control, [&] {
                                      kept = game(before, caret);
                                      done = true;
                                    });
  });
  // When the door did not run the game's filter, the input is left as it was.
  if (!done) return Acceptable;
  input = qs(kept);
  // The caret is clamped to the new text, which may be shorter.
  pos = std::clamp(toUtf16Index(input, caret), 0, static_cast<int>(input.size()));
  return Acceptable;
}

}  // namespace tomiro::qtp
