// The Qt implementation of the platform, the one players use. This header is
// Qt-free so that main.cpp stays outside the toolkit.
#pragma once

#include <functional>
#include <memory>

#include "platform/platform.h"

namespace tomiro::qtp {

class QtPlatform : public platform::Platform {
 public:
  // Creates the application object; argc and argv must outlive it.
  static std::unique_ptr<QtPlatform> create(int& argc, char** argv);
  // Runs `entry` as the first handler, then the event loop until quit();
  // returns the exit status.
  virtual int run(const std::function<void()>& entry) = 0;
};

}  // namespace tomiro::qtp
