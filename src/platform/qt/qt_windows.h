// Windows of the Qt platform: the borderless full-screen main window, the
// frameless dialogs with a fixed border and the splash window.
#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/qt/qt_internal.h"

class QEventLoop;
class QWidget;

namespace tomiro::qtp {

class QtControl;

// A QObject only so that a QPointer can tell whether it still exists.
class QtWindow final : public QObject, public platform::Window {
 public:
  QtWindow(Host& host, const platform::WindowDesign& design, QtWindow* owner);
  ~QtWindow() override;
  QtWindow(const QtWindow&) = delete;
  QtWindow& operator=(const QtWindow&) = delete;

  const std::string& name() const override { return name_; }
  const std::string& tapName() const { return name_; }
  platform::Control& add(platform::ControlKind kind, const std::string& name, platform::Rect rect,
                         const platform::ControlStyle& style, platform::Control* parent) override;
  platform::Control* find(const std::string& name) override;
  void setGeometry(platform::Rect rect) override;
  platform::Rect geometry() const;
  void centerOn(const platform::Window* other) override;
  void setBackground(platform::Rgb color) override;
  void setFont(const platform::Font& font) override;
  void show() override;
  void hide() override;
  bool visible() const override;
  void showModal() override;
  void setEnabled(bool enabled) override { enabled_ = enabled; }
  bool enabled() const override { return enabled_; }
  void close() override;
  void setFramed(std::optional<platform::Rect> area) override;
  // Where the contents begin on the screen (the screen's origin at full screen).
  QPoint contentOrigin() const;

  platform::WindowKind kind() const { return kind_; }
  // The top-level widget (nullptr once Qt has destroyed it).
  QWidget* widget() const { return top_; }
  // The control that has the focus; the first that takes it, in the order
  // added (the activation rule).
  QtControl* focusedControl() const;
  QtControl* firstFocusable() const;

  // From the top-level widget.
  void closeRequestedBySystem();
  void activated();
  void hidden();

 private:
  void paintOnceExposed();
  // The platform's own modal loop (a journal may stand in for it).
  void modalLoop(Host& host);

  Host& host_;
  std::string name_;
  platform::WindowKind kind_;
  QPointer<QWidget> top_;
  QPointer<QWidget> client_;
  QFont defaultFont_;
  bool enabled_ = true;
  QEventLoop* modalLoop_ = nullptr;  // a main or splash window shown modally
  std::optional<QRect> framed_;      // the main window's framed area
  std::vector<std::unique_ptr<QtControl>> controls_;
};

}  // namespace tomiro::qtp
