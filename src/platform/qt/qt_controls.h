// Controls of the Qt platform: one widget per control kind, wrapped in the
// game's Control interface. Widgets may outlive their wrapper for a moment
// (a window destroyed inside one of its own handlers is deleted later), so
// every widget reaches its wrapper through a pointer the wrapper clears.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "platform/qt/qt_internal.h"

class QEvent;
class QLineEdit;
class QMouseEvent;
class QWidget;

namespace tomiro::raster {
class RasterSurface;
}

namespace tomiro::qtp {

class ControlHook;

// A QObject only so that a QPointer can tell whether it still exists.
class QtControl final : public QObject, public platform::Control {
 public:
  // `parent` is the widget the control lies in (a window's client area, a
  // frame or a surface view); `windowFont` is the window's default font.
  QtControl(Host& host, std::string name, platform::ControlKind kind, QWidget* parent,
            platform::Rect rect, const platform::ControlStyle& style, const QFont& windowFont);
  ~QtControl() override;
  QtControl(const QtControl&) = delete;
  QtControl& operator=(const QtControl&) = delete;

  const std::string& name() const override { return name_; }
  platform::ControlKind kind() const override { return kind_; }
  // "Window.control", as a journal names it.
  const std::string& tapName() const { return tapName_; }
  void setTapName(std::string name);
  // The game's input filter of a text box.
  platform::InputFilter inputFilter() const;

  void setGeometry(platform::Rect rect) override;
  platform::Rect geometry() const override;
  void setEnabled(bool enabled) override;
  bool enabled() const override { return enabled_; }
  void setVisible(bool visible) override;
  bool visible() const override;
  void setText(const std::string& utf8) override;
  std::string text() const override;
  void setToolTip(const std::string& utf8) override;
  std::string toolTip() const;
  void setFont(const platform::Font& font) override;
  platform::Font font() const { return font_; }
  void setBackground(platform::Rgb color) override;
  std::optional<platform::Rgb> background() const { return background_; }
  void setForeground(platform::Rgb color) override;
  void setFocus() override;
  bool hasFocus() const override;
  void setChecked(bool checked) override;
  bool checked() const override;
  void setPicture(platform::PictureRef picture) override;
  void setMaxLength(int length) override;
  void setInputFilter(platform::InputFilter filter) override;
  void setCursorPosition(int position) override;
  int cursorPosition() const override;
  void setScrollPosition(int line) override;
  int scrollPosition() const override;
  void setLine(platform::Point from, platform::Point to, platform::Rgb color) override;
  platform::Surface* surface() override;
  platform::Rgb visiblePixel(int x, int y) const override;

  QWidget* widget() const { return widget_; }
  // Where child controls go (frames and surface views).
  QWidget* container() const { return widget_; }
  // The window's default font changed: controls without a face of their own follow.
  void windowFontChanged(const QFont& windowFont);

  // From the widget's event hook; true when the event is used up.
  bool handleEvent(QObject* watched, QEvent* event);

 private:
  QWidget* makeWidget(QWidget* parent, platform::Rect rect);
  // Routes the widget's events and signals to this control.
  void hookUp(QWidget* widget);
  void pressed(const QMouseEvent& mouse);
  void released(QObject* watched, const QMouseEvent& mouse);
  void applyFont();
  void applyColors();
  void keepInputMethodOff();
  void programEdit(QLineEdit& edit, const std::function<void()>& change);

  Host& host_;
  std::string name_;
  std::string tapName_;
  platform::ControlKind kind_;
  QPointer<QWidget> widget_;
  ControlHook* hook_ = nullptr;  // owned by the widget
  QFont windowFont_;
  platform::Font font_;
  std::optional<platform::Rgb> background_;
  std::optional<platform::Rgb> foreground_;
  platform::Align align_ = platform::Align::Left;
  bool border_ = false;
  bool enabled_ = true;
  int pressedButtons_ = 0;
  std::unique_ptr<raster::RasterSurface> surface_;
  platform::PictureRef picture_;
};

// The control a widget stands for; nullptr for any other widget.
QtControl* controlOf(QWidget* widget);

}  // namespace tomiro::qtp
