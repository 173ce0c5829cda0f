#include "ui/qt_timers.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace kestrava::ui {

class QtTimerBackend : public form::TimerBackend {
 public:
  QtTimerBackend(QtTimers& timers, std::function<void()> tick)
      : timers_(timers), tick_(std::move(tick)) {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { timeout(); });
  }
  ~QtTimerBackend() override { std::erase(timers_.whenFree_, this); }

  // A QTimer with interval 0 fires on every pass of the event loop; the runtime never starts
  // one with 0, it stops it instead. A timer that ticks when the loop is free uses it: its
  // handler switches it off at its first tick (the lamp timer), so it costs no wake-up.
  void start(int intervalMs) override {
    ++starts_;
    timer_.start(whenFree_ ? 0 : intervalMs);
  }
  void stop() override { timer_.stop(); }
  void tickWhenFree() override {
    if (!whenFree_) timers_.whenFree_.push_back(this);
    whenFree_ = true;
  }
  // Ticks now if it is armed to tick when the loop is free.
  void tickIfArmed() {
    if (timer_.isActive()) tick_();
  }

 private:
  void timeout() {
    if (!whenFree_) {
      // What came before the tick may stop or restart this timer, or drop it with its window:
      // then it was not due after all.
      const QPointer<QTimer> alive(&timer_);
      const unsigned armed = starts_;
      timers_.catchUp();
      if (!alive || starts_ != armed || !timer_.isActive()) return;
    }
    tick_();
  }

  QtTimers& timers_;
  std::function<void()> tick_;
  QTimer timer_;
  bool whenFree_ = false;
  unsigned starts_ = 0;
};

std::unique_ptr<form::TimerBackend> QtTimers::create(std::function<void()> tick) {
  return std::make_unique<QtTimerBackend>(*this, std::move(tick));
}

bool QtTimers::known(const QtTimerBackend* timer) const {
  return std::find(whenFree_.begin(), whenFree_.end(), timer) != whenFree_.end();
}

void QtTimers::catchUp() {
  if (handOver_) handOver_();
  // A tick may drop timers with their window.
  const std::vector<QtTimerBackend*> armed = whenFree_;
  for (QtTimerBackend* timer : armed) {
    if (known(timer)) timer->tickIfArmed();
  }
}

}  // namespace kestrava::ui
