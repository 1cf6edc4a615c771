// The windows, controls and timers the journal hands the game: each wraps
// the inner platform's object, forwards what the game does to it, and
// passes what the inner object delivers to its Hub (the recorder writes it
// down and hands it on; the replayer swallows it and delivers the journal's
// records instead).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/journal/format.h"
#include "platform/platform.h"

namespace tomiro::journal {

class JWindow;
class JControl;
class JTimer;

// The recorder's or the replayer's side of the wrapped objects.
class Hub {
 public:
  virtual ~Hub() = default;
  virtual bool replaying() const = 0;
  // The replay in the real window: dialogs take no input of the viewer's.
  virtual bool watching() const { return false; }
  // An inner object called back. `name` is read before `deliver` runs the
  // game's handler, which may destroy the object.
  virtual void received(Record& record, const std::string& name,
                        const std::function<void()>& deliver) = 0;
  virtual void showModal(JWindow& window) = 0;
  virtual void quitProgram(int status) = 0;
  virtual void windowMade(JWindow& window) = 0;
  virtual void windowGone(JWindow& window) = 0;
  virtual void timerMade(JTimer& timer) = 0;
  virtual void timerGone(JTimer& timer) = 0;
  // The game has set a control's text.
  virtual void textSet(const JControl& control, const std::string& text) {
    (void)control;
    (void)text;
  }
  // The game's own call changed a text box's text: the box reports it at
  // the next pump, whoever has the focus.
  virtual void textChangedByGame(const JControl& control) { (void)control; }
};

class JControl final : public platform::Control {
 public:
  JControl(Hub& hub, platform::Control& inner, std::string qualified);
  ~JControl() override;

  platform::Control& innerControl() { return *inner_; }
  const std::string& qualifiedName() const { return qualified_; }
  // A journal record meant for this control, with the game's handler.
  void replay(const Record& record);
  // Inner callbacks stop here; the inner control is not touched again.
  void detach();

  const std::string& name() const override { return inner_->name(); }
  platform::ControlKind kind() const override { return kind_; }
  void setGeometry(platform::Rect rect) override;
  platform::Rect geometry() const override { return inner_->geometry(); }
  void setEnabled(bool enabled) override;
  bool enabled() const override { return inner_->enabled(); }
  void setVisible(bool visible) override;
  bool visible() const override { return inner_->visible(); }
  void setText(const std::string& utf8) override;
  std::string text() const override { return inner_->text(); }
  void setToolTip(const std::string& utf8) override;
  void setFont(const platform::Font& font) override;
  void setBackground(platform::Rgb color) override;
  void setForeground(platform::Rgb color) override;
  void setFocus() override;
  bool hasFocus() const override { return inner_->hasFocus(); }
  void setChecked(bool checked) override;
  bool checked() const override { return inner_->checked(); }
  void setPicture(platform::PictureRef picture) override;
  void setMaxLength(int length) override;
  void setInputFilter(platform::InputFilter filter) override;
  void setCursorPosition(int position) override;
  int cursorPosition() const override { return inner_->cursorPosition(); }
  void setScrollPosition(int line) override;
  int scrollPosition() const override { return inner_->scrollPosition(); }
  void setLine(platform::Point from, platform::Point to, platform::Rgb color) override;
  platform::Surface* surface() override { return inner_->surface(); }
  platform::Rgb visiblePixel(int x, int y) const override { return inner_->visiblePixel(x, y); }

 private:
  void received(Kind kind, std::int64_t a, std::string text, const std::function<void()>& deliver);
  // A text box's own text changed by `change`, told to the hub.
  template <typename F>
  void editing(F&& change) {
    const std::string before = kind_ == platform::ControlKind::TextBox ? inner_->text() : std::string();
    change();
    if (kind_ == platform::ControlKind::TextBox && inner_->text() != before) hub_.textChangedByGame(*this);
  }

  Hub& hub_;
  platform::Control* inner_;
  std::string qualified_;
  platform::ControlKind kind_;
  platform::InputFilter filter_;
};

class JWindow final : public platform::Window {
 public:
  JWindow(Hub& hub, std::unique_ptr<platform::Window> inner, platform::WindowKind kind);
  ~JWindow() override;

  platform::Window& innerWindow() { return *inner_; }
  const platform::Window& innerWindow() const { return *inner_; }
  platform::WindowKind kind() const { return kind_; }
  JControl* control(const std::string& name) const;
  // The control that has the keyboard focus, if any.
  JControl* focusedControl() const;
  // Its controls in the order the game added them (the toolkit's Tab order).
  const std::vector<std::unique_ptr<JControl>>& controls() const { return controls_; }
  void replay(const Record& record);
  // Gone with the window: the replayer's modal loop asks.
  std::weak_ptr<int> alive() const { return alive_; }

  const std::string& name() const override { return inner_->name(); }
  platform::Control& add(platform::ControlKind kind, const std::string& name, platform::Rect rect,
                         const platform::ControlStyle& style, platform::Control* parent) override;
  platform::Control* find(const std::string& name) override { return control(name); }
  void setGeometry(platform::Rect rect) override;
  void centerOn(const platform::Window* other) override;
  void setBackground(platform::Rgb color) override;
  void setFont(const platform::Font& font) override;
  void show() override;
  void hide() override;
  bool visible() const override { return inner_->visible(); }
  void showModal() override { hub_.showModal(*this); }
  void setEnabled(bool enabled) override;
  bool enabled() const override;
  void close() override;
  void setFramed(std::optional<platform::Rect> area) override;

 private:
  // No handler of the game's: the main window's request ends the program,
  // other windows ignore it, as both platforms do.
  void defaultCloseRequest();
  // A key event written down and handed to the game's handler of the moment.
  void keyReceived(Kind kind, std::function<void(int)> handler, int key);

  Hub& hub_;
  std::unique_ptr<platform::Window> inner_;
  platform::WindowKind kind_;
  bool enabled_ = true;  // the game's word, kept apart from the viewer's dialogs
  std::vector<std::unique_ptr<JControl>> controls_;
  std::unordered_map<std::string, JControl*> byName_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class JTimer final : public platform::Timer {
 public:
  JTimer(Hub& hub, std::unique_ptr<platform::Timer> inner, std::string name);
  ~JTimer() override;

  const std::string& name() const { return name_; }
  // Replayed, a timer is only bookkeeping: it ticks when the journal says.
  void replay();

  void setInterval(int ms) override;
  int interval() const override;
  void start() override;
  void stop() override;
  bool running() const override;

 private:
  Hub& hub_;
  std::unique_ptr<platform::Timer> inner_;
  std::string name_;
  int interval_ = 0;
  bool running_ = false;
  bool inTick_ = false;
};

// Mouse buttons as the journal numbers them.
std::int64_t buttonCode(platform::MouseButton button);
std::optional<platform::MouseButton> buttonOf(std::int64_t code);

}  // namespace tomiro::journal
