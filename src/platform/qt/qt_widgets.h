// The widgets behind the Qt platform's controls: classic 3D buttons with
// coloured faces, labels, the name box, frames, lines, pictures and the
// surface views the game draws on.
#pragma once

#include <QColor>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QPushButton>
#include <QToolButton>
#include <QValidator>
#include <QWidget>

#include "platform/platform.h"
#include "platform/qt/qt_internal.h"
#include "platform/qt/qt_paint.h"

class QPaintEvent;

namespace tomiro::raster {
class RasterSurface;
}

namespace tomiro::qtp {

// Button and prompt: a classic push button whose face takes any colour.
class FaceButton final : public QPushButton {
 public:
  FaceButton(QWidget* parent, bool prompt, const Host& host)
      : QPushButton(parent), prompt_(prompt), host_(host) {
    setCheckable(prompt);
    setFocusPolicy(Qt::StrongFocus);
    // Enter in a dialog is the game's, never a default button's.
    setAutoDefault(false);
  }
  QColor face = paint::kFace;
  QColor textColor = paint::kDarkShadow;
  Qt::Alignment align = Qt::AlignHCenter;

 protected:
  // The prompt looks pressed only when the game says so.
  void nextCheckState() override {
    if (!prompt_) QPushButton::nextCheckState();
  }

  void paintEvent(QPaintEvent*) override;

 private:
  bool prompt_;
  const Host& host_;
};

// A graphical toggle: the picture on a raised face, sunken and dithered when on.
class PictureButton final : public QToolButton {
 public:
  PictureButton(QWidget* parent, const Host& host) : QToolButton(parent), host_(host) {
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
  }
  QColor face = paint::kFace;
  QImage picture;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  const Host& host_;
};

// A fixed picture stretched over its control pixel by pixel: on a zoomed
// screen every picture pixel becomes an even block, never a blur (QLabel
// would smooth it).
class PictureLabel final : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent*) override;
};

// A label whose text of several lines is set at the font's own pixel size,
// as the classic system did: the default line spacing of the shipped Gothic
// faces is a pixel or two taller and would push the end of a full game's log
// out of its box. When the text still does not fit, its last lines are kept.
class TextLabel final : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A frame with a caption: an etched rectangle broken by its caption. Without
// a caption it is a plain panel without border (the command bar).
class CaptionFrame final : public QGroupBox {
 public:
  explicit CaptionFrame(QWidget* parent) : QGroupBox(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override;
};

// A straight line between two points of the parent; the widget covers just
// the rectangle the line spans.
class LineWidget final : public QWidget {
 public:
  explicit LineWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  QPoint from;
  QPoint to;
  QColor color = paint::kDarkShadow;

 protected:
  void paintEvent(QPaintEvent*) override;
};

// Shows the image of a surface the game draws on.
class SurfaceWidget final : public QWidget {
 public:
  SurfaceWidget(QWidget* parent, raster::RasterSurface* s) : QWidget(parent), surface(s) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  raster::RasterSurface* surface;  // cleared when the control dies

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The name box: input method composition can never start in it.
class NameEdit final : public QLineEdit {
 public:
  explicit NameEdit(QWidget* parent) : QLineEdit(parent) {}
  using QLineEdit::inputMethodQuery;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
    if (query == Qt::ImEnabled) return false;
    return QLineEdit::inputMethodQuery(query);
  }
  // Inside an edit of the player's (a key, a paste by the mouse, a drop).
  bool playerEditing() const { return editing_ > 0; }

 protected:
  void keyPressEvent(QKeyEvent* event) override { asPlayer([&] { QLineEdit::keyPressEvent(event); }); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    asPlayer([&] { QLineEdit::mouseReleaseEvent(event); });
  }
  void dropEvent(QDropEvent* event) override { asPlayer([&] { QLineEdit::dropEvent(event); }); }

 private:
  template <typename F>
  void asPlayer(F&& f) {
    ++editing_;
    struct Done {
      int& n;
      ~Done() { --n; }
    } done{editing_};
    f();
  }
  int editing_ = 0;
};

// Applies the game's input filter to every edit of the player's, caret
// included; Qt also validates on its own (the program's text, a focus lost),
// where the game is not called.
class FilterValidator final : public QValidator {
 public:
  FilterValidator(QObject* parent, Host& host) : QValidator(parent), host_(host) {}
  platform::InputFilter filter;

  State validate(QString& input, int& pos) const override;

 private:
  Host& host_;
};

}  // namespace tomiro::qtp
