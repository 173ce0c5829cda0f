#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "runtime/application.h"
#include "runtime/window.h"

namespace kestrava::ui {

// What every part of a window's view shares: the core window it shows, the one way to hand the
// core what the user did, the core connections to drop when the window goes, and whether the
// view itself is changing its widgets (then their signals are not the user's).
class CoreLink {
 public:
  CoreLink(form::Application& app, form::Window& window) : app_(app), window_(window) {}
  CoreLink(const CoreLink&) = delete;
  CoreLink& operator=(const CoreLink&) = delete;
  ~CoreLink() { detach(); }

  form::Application& app() const { return app_; }
  form::Window& window() const { return window_; }

  // Runs what the user did as one event of the core; nothing once the view is detached.
  void userAction(const std::function<void()>& action) {
    if (!detached_) app_.dispatch(action);
  }
  // The same for a command of a menu or a window's close box, which may close the port, the log
  // or the program: what arrived before it and a serial component still holds is handed over
  // first, so that it reaches the terminal and the log. (Keys, clicks, focus and selections
  // are not preceded by it: the received text would move the caret under a selection the user
  // is about to copy.)
  void userCommand(const std::function<void()>& action) {
    if (detached_) return;
    app_.platform().beforeUserCommand();
    if (!detached_) app_.dispatch(action);
  }

  // Subscribes to a signal of the core for as long as the view is attached.
  template <class Signal, class Slot>
  void listen(Signal& signal, Slot slot) {
    const std::size_t id = signal.connect(std::move(slot));
    disconnects_.push_back([&signal, id] { signal.disconnect(id); });
  }

  bool detached() const { return detached_; }
  // The core window is going away: every subscription is dropped.
  void detach() {
    if (detached_) return;
    detached_ = true;
    for (auto& undo : disconnects_) undo();
    disconnects_.clear();
  }

  bool applying() const { return applying_ > 0; }
  // Marks a stretch in which the view changes widgets itself.
  class Applying {
   public:
    explicit Applying(CoreLink& link) : link_(link) { ++link_.applying_; }
    ~Applying() { --link_.applying_; }
    Applying(const Applying&) = delete;
    Applying& operator=(const Applying&) = delete;

   private:
    CoreLink& link_;
  };

 private:
  form::Application& app_;
  form::Window& window_;
  std::vector<std::function<void()>> disconnects_;
  int applying_ = 0;
  bool detached_ = false;
};

}  // namespace kestrava::ui
