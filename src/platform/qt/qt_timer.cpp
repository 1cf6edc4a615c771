// Timers of the Qt platform.
#include "platform/qt/qt_timer.h"

#include <QPointer>
#include <QTimer>

namespace tomiro::qtp {

QtTimer::QtTimer(Host& host, const std::string& name, int intervalMs)
    : host_(host), timer_(new QTimer), interval_(intervalMs) {
  timer_->setObjectName(qs(name));
  // The default coarse timer may drift by 5 %; the animations are timed.
  timer_->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer_, &QTimer::timeout, timer_, [this] { tick(); });
}

QtTimer::~QtTimer() {
  timer_->stop();
  QObject::disconnect(timer_, nullptr, nullptr, nullptr);
  timer_->deleteLater();
}

// A timer with no interval is on but never ticks.
void QtTimer::arm() {
  if (running_ && interval_ > 0) timer_->start(interval_);
  else timer_->stop();
}

void QtTimer::setInterval(int ms) {
  interval_ = ms;
  if (running_) arm();  // a new period starts now
}

void QtTimer::start() {
  if (running_) return;
  running_ = true;
  arm();
}

void QtTimer::stop() {
  running_ = false;
  timer_->stop();
}

void QtTimer::tick() {
  if (inTick_ || !running_ || !onTick || host_.isClosing()) return;
  const QPointer<QtTimer> alive(this);
  auto fn = onTick;
  inTick_ = true;
  callGame(host_, fn);
  if (!alive) return;
  inTick_ = false;
}

}  // namespace tomiro::qtp
