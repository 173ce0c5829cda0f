#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "runtime/platform.h"

namespace kestrava::ui {

class QtTimerBackend;

// The program's timers on QTimer. A timer that ticks when the event loop is free (the lamp
// timer, armed by a receipt) costs no wake-up of its own. Before any other timer ticks, what
// the program would have heard of first is told first: the hand-over (the serial components hand
// over the bytes they hold back), then the ticks waiting for a free loop that those events
// armed. So a tick sees every byte that came before it was due, as it would if every byte
// were read as it came.
class QtTimers {
 public:
  QtTimers() = default;
  QtTimers(const QtTimers&) = delete;
  QtTimers& operator=(const QtTimers&) = delete;

  std::unique_ptr<form::TimerBackend> create(std::function<void()> tick);
  void setHandOver(std::function<void()> handOver) { handOver_ = std::move(handOver); }
  // What comes before a tick, and before a user's command: the hook, then the ticks it armed
  // that wait for a free loop.
  void catchUp();

 private:
  friend class QtTimerBackend;
  bool known(const QtTimerBackend* timer) const;

  std::function<void()> handOver_;
  std::vector<QtTimerBackend*> whenFree_;
};

}  // namespace kestrava::ui
