// What the platform contract needs of each platform besides the interface
// itself: its clock, its event loop, input from the window system, what the
// screen shows, and a program run to its end. One implementation drives the
// simulation, one the Qt platform; the rules in contract_test.cpp are the
// same for both.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/inspect.h"
#include "platform/platform.h"

namespace tomiro::contract {

class Driver {
 public:
  virtual ~Driver() = default;
  // Called as each test begins (in a death test's child too).
  virtual void beginTest() {}
  virtual platform::Platform& platform() = 0;
  // What only tests read back of the platform's objects.
  virtual const platform::Inspection& inspection() = 0;
  // Milliseconds on the platform's clock (virtual on the simulation).
  virtual std::int64_t now() = 0;
  // The main event loop, serving everything that falls due, for `ms`.
  virtual void runFor(int ms) = 0;
  // Runs `fn` as a handler of the main event loop; returns once it has.
  virtual void handle(const std::function<void()>& fn) = 0;

  // Window-system input, queued now and served by the next pump or loop.
  virtual void press(platform::Control& control, platform::MouseButton button) = 0;
  // The release of a button pressed before, over `control`'s window or, when
  // `outside` is set, off every window of the program.
  virtual void release(platform::Control& control, platform::MouseButton button,
                       bool outside) = 0;
  // The window system asks a window to close (its close box).
  virtual void requestClose(platform::Window& window) = 0;
  // The system asks the program to end with this signal (kill, Ctrl+C, a
  // closed terminal), at this moment.
  virtual void terminate(int signal) = 0;
  // A key of the keyboard, to whichever window has it, as the window system
  // sends it: pressed (a letter, digit or space typing its character),
  // repeated while held, let go.
  enum class KeyAction { Press, Repeat, Release };
  virtual void key(KeyAction action, int key) = 0;
  // Whether the control wears its focus mark on the screen now.
  virtual bool focusMarked(platform::Control& control) = 0;

  // The colour the screen shows at a pixel of a surface view, as the window
  // system has it now: drawings not presented yet do not count.
  virtual platform::Rgb onScreen(platform::Control& view, int x, int y) = 0;

  // Runs `entry` as the program's first handler, then its event loop until
  // the program ends; returns the exit status.
  virtual int runProgram(const std::function<void()>& entry) = 0;
};

// The driver of this test program's platform.
Driver& driver();

}  // namespace tomiro::contract
