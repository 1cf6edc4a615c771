// Timers of the Qt platform.
#include "platform/qt/qt_timer.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace tomiro::qtp {

QtTimer::QtTimer(Host& host, const std::string& name, int intervalMs)
    : host_(host), name_(name), timer_(new QTimer), interval_(intervalMs) {
  timer_->setObjectName(qs(name));
  // The default coarse timer may drift by 5 %; the animations are timed.
  timer_->setTimerType(Qt::PreciseTimer);
  // The connection's context is timer_ itself, so it ends with the QTimer; each timeout runs
  // tick() on this object.
  QObject::connect(timer_, &QTimer::timeout, timer_, [this] { tick(); });
  host_.timerCreated(this);
}

QtTimer::~QtTimer() {
  host_.timerDestroyed(this);
  timer_->stop();
  QObject::disconnect(timer_, nullptr, nullptr, nullptr);
  timer_->deleteLater();
}

// A timer with no interval is on but never ticks; a held one waits with its
// whole interval.
void QtTimer::arm() {
  // Any kept time left and any anchored schedule are dropped, so a held timer waits its whole
  // interval again and a running one restarts a full period from now.
  left_ = -1;
  due_.reset();
  if (running_ && interval_ > 0 && host_.timersHeld()) {
    timer_->stop();
    left_ = interval_;
  } else if (running_ && interval_ > 0) {
    timer_->start(interval_);
  } else {
    timer_->stop();
  }
}

void QtTimer::hold() {
  if (!running_ || interval_ <= 0) return;
  // An inactive QTimer, such as one that was never armed, counts as a whole interval; max clamps
  // the kept time at 0.
  const int remaining = timer_->isActive() ? timer_->remainingTime() : interval_;
  left_ = std::max(0, remaining);
  due_.reset();
  timer_->stop();
}

void QtTimer::letGo() {
  if (!running_ || interval_ <= 0) return;
  const int left = left_ < 0 ? interval_ : left_;
  left_ = -1;
  // The due time anchors later ticks: with interval 100 and 30 left, ticks fall at now+30,
  // now+130, now+230, and so on.
  due_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(left);
  timer_->start(left);
}

void QtTimer::scheduleNext() {
  using std::chrono::steady_clock;
  const auto now = steady_clock::now();
  const auto period = std::chrono::milliseconds(interval_);
  *due_ += period;
  // If the handler ran late, say 250 ms over a 100 ms interval, the next tick comes 100 ms from
  // now instead of in a burst of catch-up ticks.
  if (*due_ <= now) *due_ = now + period;
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due_ - now).count();
  // The wait is rounded up and kept at least 1 ms.
  timer_->start(static_cast<int>(std::max<std::int64_t>(1, wait)));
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
  left_ = -1;
  due_.reset();
  timer_->stop();
}

void QtTimer::tick() {
  // The next tick is scheduled before the handler runs, so its time does not depend on how long
  // the handler takes.
  if (due_ && running_ && interval_ > 0) scheduleNext();
  // A tick that arrives while this timer's handler is still running, from a nested event loop, is
  // dropped.
  if (inTick_ || !running_ || !onTick || host_.isClosing()) return;
  const QPointer<QtTimer> alive(this);
  inTick_ = true;
  deliver(host_, *this, {.kind = platform::Event::Kind::Tick});
  // The handler may have destroyed this timer; then no member may be touched.
  if (!alive) return;
  inTick_ = false;
}

}  // namespace tomiro::qtp
