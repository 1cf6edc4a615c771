// The Qt implementation of the platform, the one players use. This header is
// Qt-free so that main.cpp stays outside the toolkit.
#pragma once

#include <functional>
#include <memory>

#include "platform/inspect.h"
#include "platform/platform.h"

namespace tomiro::qtp {

class QtPlatform : public platform::Platform {
 public:
  // Creates the application object; argc and argv must outlive it.
  static std::unique_ptr<QtPlatform> create(int& argc, char** argv);
  // Runs `entry` as the first handler, then the event loop until quit();
  // returns the exit status.
  virtual int run(const std::function<void()>& entry) = 0;
  // From now on SIGTERM, SIGINT and SIGHUP (unless ignored at the start)
  // end the program as quit() does, from the event loop of the main thread,
  // with status 128 + signal: at the next pump or in any event loop, never
  // inside a sleep, and never while a save is open (then at the first pass
  // of an event loop after it).
  virtual void endOnSignals() = 0;
  // The signal that ended the program that way; 0 otherwise.
  virtual int endingSignal() const = 0;
  // What the game never reads back of this platform's controls, windows and
  // surfaces (tool tips, fonts, face colours, window places, pens, images).
  const platform::Inspection& inspection() const;
};

}  // namespace tomiro::qtp
