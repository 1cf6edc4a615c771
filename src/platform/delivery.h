// The one way an event of the machine reaches the game: the platform makes
// an Event value and hands it to deliver(), which finds the handler of its
// window, control or timer. Every platform goes through here, so there is
// one place to look at (or tap) what the game receives.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/platform.h"

namespace tomiro::platform {

struct Event {
  enum class Kind : std::uint8_t {
    MouseDown,
    MouseUp,
    Click,
    KeyDown,
    KeyRepeat,
    KeyUp,
    TextChanged,
    CloseRequest,
    Activate,
    Deactivate,
    Tick,
    // The game's input filter asked about an edit of the player's; it has
    // no handler and reaches only a tap (see door.h).
    Filter,
  };
  Kind kind = Kind::Tick;
  MouseButton button = MouseButton::Left;  // MouseDown, MouseUp
  int key = 0;                             // KeyDown, KeyRepeat, KeyUp
  std::string text = {};                   // Filter: the text after the edit
  int caret = 0;                           // Filter: the caret in it
};

// A handler with its argument bound; empty when there is no handler.
template <typename A>
std::function<void()> bound(const std::function<void(A)>& handler, A arg) {
  if (!handler) return nullptr;
  return [handler, arg] { handler(arg); };
}

// The game's handler of `event` on its object, bound to the event and
// copied (a handler may destroy its own object); empty when there is none.
inline std::function<void()> handlerFor(Window& window, const Event& event) {
  using K = Event::Kind;
  switch (event.kind) {
    case K::KeyDown: return bound(window.onKeyDown, event.key);
    case K::KeyRepeat: return bound(window.onKeyRepeat, event.key);
    case K::KeyUp: return bound(window.onKeyUp, event.key);
    case K::CloseRequest: return window.onCloseRequest;
    case K::Activate: return window.onActivate;
    case K::Deactivate: return window.onDeactivate;
    default: return nullptr;
  }
}

inline std::function<void()> handlerFor(Control& control, const Event& event) {
  using K = Event::Kind;
  switch (event.kind) {
    case K::MouseDown: return bound(control.onMouseDown, event.button);
    case K::MouseUp: return bound(control.onMouseUp, event.button);
    case K::Click: return control.onClick;
    case K::KeyDown: return bound(control.onKeyDown, event.key);
    case K::TextChanged: return control.onTextChanged;
    default: return nullptr;
  }
}

inline std::function<void()> handlerFor(Timer& timer, const Event& event) {
  return event.kind == Event::Kind::Tick ? timer.onTick : nullptr;
}

// Runs the handler through the platform's `guard` (which knows the
// program's end and a handler that fails); false when the object has none.
template <typename Target, typename Guard>
bool deliver(Target& target, const Event& event, Guard&& guard) {
  std::function<void()> handler = handlerFor(target, event);
  if (!handler) return false;
  guard(handler);
  return true;
}

}  // namespace tomiro::platform
