#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "runtime/controls.h"

namespace kestrava::ui {

class LabelWidget;

// Label colours, shown once a frame. The receive lamp goes dark red and grey again within a
// millisecond for every chunk, many times a second: painting each change would cost more than
// the rest of the receive path and show nothing a screen can display. A lamp lit and put out
// again within one frame still shows lit for that frame, and one lit again and again stays
// lit. The frames the view schedules also hold a lamp lit for kHoldMs after the core last lit
// it, so that a lamp lit by every reply of a conversation stays lit instead of flickering, and
// a lamp lit again while it shows lit needs no frame at all. The hold outlasts the serial
// component's held reads while the terminal cannot be seen (a fifth of a second), so the
// receive lamp stays lit from one to the next while replies come.
class LampPainter {
 public:
  static constexpr int kHoldMs = 250;

  void add(form::Label& label, LabelWidget* widget);
  // The core changed the label's colour at `nowMs`: it is shown with a frame to come.
  void mark(form::Label& label, std::int64_t nowMs);
  // When the lamps next need a frame: kAsSoonAsMay for a change to show with the next frame,
  // the end of a hold for a lamp to put out; nothing when every lamp shows what it should.
  std::optional<std::int64_t> due() const;
  static constexpr std::int64_t kAsSoonAsMay = INT64_MIN;
  // Shows the next frame: a lamp lit meanwhile in its lit colour. With `nowMs`, a lamp lit
  // less than kHoldMs before stays lit. Returns due() after it.
  std::optional<std::int64_t> nextFrame(std::optional<std::int64_t> nowMs = std::nullopt);
  // Shows every label's present colour now.
  void flushAll();
  void clear() { behind_.clear(); }

 private:
  // A label's colour as its widget shows it, its colour at rest (as designed), the last other
  // colour it took since the last frame and when the core last gave it a colour not at rest.
  struct Lamp {
    LabelWidget* widget = nullptr;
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
