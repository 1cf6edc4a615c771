// Timers of the Qt platform: precise QTimers that never fire inside their own
// handler, with the game's start, stop and interval rules.
#pragma once

#include <QObject>
#include <chrono>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "platform/qt/qt_internal.h"

class QTimer;

namespace tomiro::qtp {

// A QObject only so that a QPointer can tell whether it still exists.
class QtTimer final : public QObject, public platform::Timer {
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
  const std::string& tapName() const { return name_; }

  // The platform's hold of every timer: time left kept, then let go.
  void hold();
  void letGo();
  // Held: the time left to its next tick; -1 when it has none.
  int timeLeft() const { return left_; }

 private:
  void tick();
  void arm();
  void scheduleNext();

  Host& host_;
  std::string name_;
  QTimer* timer_;  // deleted later: the timer may die inside its own tick
  int interval_;
  bool running_ = false;
  bool inTick_ = false;
  int left_ = -1;
  // Let go after a hold, the timer keeps its own schedule as a precise timer
  // does: each tick due one interval after the last one's due time, or one
  // interval from the tick when that has passed already.
  std::optional<std::chrono::steady_clock::time_point> due_;
};

}  // namespace tomiro::qtp
