// Timers of the Qt platform: precise QTimers that never fire inside their own
// handler, with the game's start, stop and interval rules.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/qt/qt_internal.h"

class QTimer;

namespace tomiro::qtp {

class QtTimer final : public platform::Timer {
 public:
  QtTimer(Host& host, const std::string& name, int intervalMs);
  ~QtTimer() override;
  QtTimer(const QtTimer&) = delete;
  QtTimer& operator=(const QtTimer&) = delete;

  void setInterval(int ms) override;
  int interval() const override { return interval_; }
  void start() override;
  void stop() override;
  bool running() const override { return running_; }

 private:
  void tick();
  void arm();

  Host& host_;
  QTimer* timer_;  // deleted later: the timer may die inside its own tick
  int interval_;
  bool running_ = false;
  bool inTick_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tomiro::qtp
