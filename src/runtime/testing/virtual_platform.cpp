/*
 * Runs a virtual clock for tests. Timers register with the platform while they exist, and advance
 * moves from event to event, each time taking the earliest of the due timers and the actions
 * queued by schedule. One counter, armSequence_, stamps every arm and every schedule, so among
 * events due at the same time the one armed or scheduled first goes first. Message boxes and file
 * dialogs take their answers from hooks or queues and are recorded with what was shown.
 */
#include "runtime/testing/virtual_platform.h"

#include <algorithm>

namespace kestrava::form::testing {

class VirtualPlatform::VirtualTimer : public TimerBackend {
 public:
  VirtualTimer(VirtualPlatform& platform, std::function<void()> tick)
      : platform_(platform), tick_(std::move(tick)) {
    // The timer stays registered for as long as it lives, so nextDue and advance only ever see
    // timers that still exist.
    platform_.timers_.push_back(this);
  }
  ~VirtualTimer() override {
    auto& all = platform_.timers_;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
  }
  void start(int intervalMs) override {
    active_ = true;
    interval_ = intervalMs;
    deadline_ = platform_.now_ + intervalMs;
    // A fresh stamp on each start orders this timer against others due at the same time, and tells
    // advance that the timer was restarted.
    sequence_ = ++platform_.armSequence_;
  }
  void stop() override { active_ = false; }
  void tickWhenFree() override { whenFree_ = true; }

  bool active_ = false;
  bool whenFree_ = false;
  int interval_ = 0;
  std::int64_t deadline_ = 0;
  std::uint64_t sequence_ = 0;

  // With interval 100 armed at 0 and the clock stalled to 350, the deadline goes 200, 300, 400.
  // The timer ticks once, late, at 350, and next at 400.
  void fire() {
    // Re-arm before the tick, so that a tick that stops or restarts the timer has the last word.
    // A tick that fires late takes the place of those it missed.
    deadline_ += interval_;
    while (deadline_ <= platform_.now_) deadline_ += interval_;
    sequence_ = ++platform_.armSequence_;
    tick_();
  }

 private:
  VirtualPlatform& platform_;
  std::function<void()> tick_;
};

VirtualPlatform::VirtualPlatform() = default;
VirtualPlatform::~VirtualPlatform() = default;

VirtualPlatform::VirtualTimer* VirtualPlatform::nextDue(std::int64_t until) const {
  VirtualTimer* best = nullptr;
  for (VirtualTimer* t : timers_) {
    if (!t->active_ || t->deadline_ > until) continue;
    if (!best || t->deadline_ < best->deadline_ ||
        (t->deadline_ == best->deadline_ && t->sequence_ < best->sequence_)) {
      best = t;
    }
  }
  return best;
}

void VirtualPlatform::schedule(std::int64_t delayMs, std::function<void()> action) {
  scheduled_.push_back({now_ + delayMs, ++armSequence_, std::move(action)});
}

void VirtualPlatform::advance(std::int64_t ms) {
  const std::int64_t target = now_ + ms;
  while (true) {
    VirtualTimer* due = nextDue(target);
    auto next = scheduled_.end();
    for (auto it = scheduled_.begin(); it != scheduled_.end(); ++it) {
      if (it->at <= target && (next == scheduled_.end() || it->at < next->at ||
                               (it->at == next->at && it->sequence < next->sequence))) {
        next = it;
      }
    }
    const bool takeScheduled = next != scheduled_.end() &&
                               (!due || next->at < due->deadline_ ||
                                (next->at == due->deadline_ && next->sequence < due->sequence_));
    if (takeScheduled) {
      // The clock never goes back: an action due at 50 that is found after a stall to 120 runs at
      // 120.
      now_ = std::max(now_, next->at);
      std::function<void()> action = std::move(next->action);
      // The action is moved out and erased before it runs, because it may schedule more and so
      // move the vector's elements.
      scheduled_.erase(next);
      action();
    } else if (due) {
      now_ = std::max(now_, due->deadline_);
      if (handOver && !due->whenFree_) {
        const std::uint64_t armed = due->sequence_;
        handOver();
        // The hook may have stopped or restarted the timer, or dropped it with its window.
        if (std::find(timers_.begin(), timers_.end(), due) == timers_.end() || !due->active_ ||
            due->sequence_ != armed) {
          // The search starts again from scratch. The clock stays at the deadline already reached.
          continue;
        }
      }
      due->fire();
    } else {
      break;
    }
  }
  // When nothing is left due, the clock still lands on the target.
  now_ = std::max(now_, target);
}

void VirtualPlatform::processEvents() {
  advance(processEventsStep_);
  if (onProcessEvents) onProcessEvents();
}

Answer VirtualPlatform::messageBox(const MessageBoxSpec& box) {
  // The answer comes from the hook first, then from the queued answers, then from the default
  // button, and otherwise from the first button of the set.
  Answer answer = Answer::OK;
  if (onMessageBox) {
    answer = onMessageBox(box);
  } else if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  } else if (box.defaultButton) {
    answer = *box.defaultButton;
  } else {
    switch (box.buttons) {
      case Buttons::OK:
      case Buttons::OKCancel:
        answer = Answer::OK;
        break;
      case Buttons::YesNo:
      case Buttons::YesNoCancel:
        answer = Answer::Yes;
        break;
      case Buttons::AbortRetryIgnore:
        answer = Answer::Abort;
        break;
      case Buttons::RetryCancel:
        answer = Answer::Retry;
        break;
    }
  }
  boxes_.push_back({box, now_, answer});
  return answer;
}

FileDialogResult VirtualPlatform::showOpenDialog(const FileDialogSpec& dialog) {
  dialogs_.push_back(dialog);
  // An empty queue answers with the default result: cancelled, error kDialogCancelled, and no
  // path.
  if (dialogAnswers_.empty()) return {};
  FileDialogResult result = std::move(dialogAnswers_.front());
  dialogAnswers_.pop_front();
  return result;
}

FileDialogResult VirtualPlatform::showSaveDialog(const FileDialogSpec& dialog) {
  saveDialogs_.push_back(dialog);
  if (dialogAnswers_.empty()) return {};
  FileDialogResult result = std::move(dialogAnswers_.front());
  dialogAnswers_.pop_front();
  return result;
}

std::unique_ptr<TimerBackend> VirtualPlatform::createTimer(std::function<void()> tick) {
  return std::make_unique<VirtualTimer>(*this, std::move(tick));
}

}  // namespace kestrava::form::testing
