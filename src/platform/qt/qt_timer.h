// Timers of the Qt platform: precise QTimers that never fire inside their own
// handler, with the game's start, stop and interval rules.
#pragma once

#include <QObject>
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

 private:
  void tick();
  void arm();

  Host& host_;
  QTimer* timer_;  // deleted later: the timer may die inside its own tick
  int interval_;
  bool running_ = false;
  bool inTick_ = false;
};

}  // namespace tomiro::qtp
