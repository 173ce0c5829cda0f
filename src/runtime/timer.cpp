/*
 * Wraps a platform timer for a window. The constructor registers the timer with its window and
 * creates the backend. Every change to enabled or interval goes through rearm, which starts the
 * backend when the timer is enabled with an interval above 0 and stops it otherwise.
 */
#include "timer.h"

#include "application.h"
#include "window.h"

namespace kestrava::form {

Timer::Timer(Window& window, std::string name, int intervalMs, bool enabled)
    : window_(window), name_(std::move(name)), interval_(intervalMs), enabled_(enabled) {
  window_.add(*this);
  Application& app = window_.app();
  // The backend's tick is handed to the application's dispatch. fire then checks enabled and
  // interval again, so a tick that arrives after the timer was disabled runs no Tick.
  backend_ = app.platform().createTimer([this, &app] { app.dispatch([this] { fire(); }); });
  rearm();
}

Timer::~Timer() {
  if (backend_) backend_->stop();
}

void Timer::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  rearm();
}

void Timer::setInterval(int intervalMs) {
  if (intervalMs < 0) intervalMs = 0;
  if (interval_ == intervalMs) return;
  interval_ = intervalMs;
  rearm();
}

void Timer::tickWhenFree() {
  backend_->tickWhenFree();
  rearm();
}

void Timer::rearm() {
  if (enabled_ && interval_ > 0) {
    backend_->start(interval_);
  } else {
    backend_->stop();
  }
}

void Timer::fire() {
  if (enabled_ && interval_ > 0 && Tick) Tick();
}

}  // namespace kestrava::form
