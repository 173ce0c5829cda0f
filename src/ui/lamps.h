#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "runtime/controls.h"

class QWidget;

namespace kestrava::ui {

// Label colours, shown once a frame. The receive lamp goes dark red and grey again within a
// millisecond for every chunk, many times a second: painting each change would cost more than
// the rest of the receive path and show nothing a screen can display. A lamp lit and put out
// again within one frame still shows lit for that frame, and one lit again and again stays
// lit. The frames the view schedules also hold a lamp lit for kHoldMs after the core last lit
// it, so that a lamp lit by every reply of a conversation stays lit instead of flickering.
class LampPainter {
 public:
  static constexpr int kHoldMs = 100;

  void add(form::Label& label, QWidget* widget);
  // The core changed the label's colour at `nowMs`: it is shown with the next frame. Returns
  // when that frame is needed: at once for a lamp lit, and for one lit again or put out while
  // it shows lit once its hold is over.
  std::int64_t mark(form::Label& label, std::int64_t nowMs);
  // Shows the next frame: a lamp lit meanwhile in its lit colour. With `nowMs`, a lamp lit
  // less than kHoldMs before stays lit. Returns when a lamp next has to change on screen
  // (`nowMs`, or 0 without it, when that is the next frame); nothing when all are shown.
  std::optional<std::int64_t> nextFrame(std::optional<std::int64_t> nowMs = std::nullopt);
  // Shows every label's present colour now.
  void flushAll();
  void clear() { behind_.clear(); }

 private:
  // A label's colour as its widget shows it, its colour at rest (as designed), the last other
  // colour it took since the last frame and when the core last gave it a colour not at rest.
  struct Lamp {
    QWidget* widget = nullptr;
    form::Color rest = 0;
    form::Color shown = 0;
    std::optional<form::Color> lit;
    std::int64_t litAtMs = 0;
  };
  void show(Lamp& lamp, form::Color colour);

  std::map<form::Label*, Lamp> lamps_;
  std::set<form::Label*> behind_;
};

}  // namespace kestrava::ui
