// Where the journal meets a platform: a tap on the one delivery path and on
// the game's modal waits, and the few lookups a replay needs to hand a
// recorded event to the object it was meant for. Out of the game's include
// root, as the inspection is: the game never taps itself.
#pragma once

#include <functional>
#include <string>

#include "platform/delivery.h"
#include "platform/platform.h"

namespace tomiro::platform {

// The controls a press gives the focus to, on both platforms; the same
// take it when a window is activated with nothing focused.
constexpr bool takesClickFocus(ControlKind kind) {
  return kind == ControlKind::Button || kind == ControlKind::ToggleButton ||
         kind == ControlKind::PictureToggle || kind == ControlKind::TextBox ||
         kind == ControlKind::TextArea;
}

// The controls whose click flips their state before the game hears it.
constexpr bool isToggle(ControlKind kind) {
  return kind == ControlKind::ToggleButton || kind == ControlKind::PictureToggle;
}

class Tap {
 public:
  virtual ~Tap() = default;
  // `event` is on its way to the object named `name` ("Form1", "Form1.cmdING",
  // a timer's name); `control` is that object when it is a control, and
  // `handler` the game's (empty when it has none). The tap runs the handler
  // and answers true, or keeps the event from the game and answers false
  // (the platform then takes it as handled).
  virtual bool deliver(const std::string& name, const Event& event, Control* control,
                       const std::function<void()>& handler) = 0;
  // The game's own call (a text set, close()) raised `event` for `name`; it
  // comes through passes() at the next pump.
  virtual void raised(const std::string& name, const Event& event) {
    (void)name;
    (void)event;
  }
  // The game waits in `window`, shown modally: runs `wait` (the platform's
  // own loop), or stands in for it.
  virtual void modal(Window& window, const std::function<void()>& wait) {
    (void)window;
    wait();
  }
};

class Door {
 public:
  virtual ~Door() = default;
  // One tap at a time; nullptr removes it.
  void setTap(Tap* tap) { tap_ = tap; }
  Tap* tap() const { return tap_; }

  // The live window or timer of that name (the newest, when the game made two).
  virtual Window* window(const std::string& name) = 0;
  virtual Timer* timer(const std::string& name) = 0;
  // The control of `window` that has its focus, if any.
  virtual Control* focused(Window& window) = 0;
  // As the toolkit does when a window becomes active with no control focused:
  // the focus goes to the first control that takes it, in the order added.
  virtual void focusFirst(Window& window) = 0;
  // The game's input filter of a text box, if it set one.
  virtual InputFilter filter(Control& control) = 0;
  // No input of the player's reaches the game's windows but Esc and the
  // window system's close request (a replay watched in the real window).
  virtual void shutInput(bool shut) { (void)shut; }

  // Runs `handler` for `event` through the tap, if there is one; false when
  // the tap kept it from the game.
  bool call(const std::string& name, const Event& event, Control* control,
            const std::function<void()>& handler) const {
    if (!tap_) {
      if (handler) handler();
      return true;
    }
    return tap_->deliver(name, event, control, handler);
  }
  void raised(const std::string& name, const Event& event) const {
    if (tap_) tap_->raised(name, event);
  }
  void modal(Window& window, const std::function<void()>& wait) const {
    if (tap_) tap_->modal(window, wait);
    else wait();
  }

 private:
  Tap* tap_ = nullptr;
};

// The one delivery path with the door's tap on it: the game's handler of
// `event` on `target`, run through the platform's `guard`; false when the
// object has no handler and no tap kept the event.
template <typename Target, typename Name, typename Guard>
bool deliver(const Door& door, Target& target, const Event& event, Name&& name, Control* control,
             Guard&& guard) {
  const std::function<void()> handler = handlerFor(target, event);
  if (!door.tap()) return deliver(target, event, guard);
  bool passed = true;
  guard([&] { passed = door.call(name(), event, control, handler); });
  return handler != nullptr || !passed;
}

}  // namespace tomiro::platform
