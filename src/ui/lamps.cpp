#include "ui/lamps.h"

#include <algorithm>
#include <utility>

#include "ui/qt_convert.h"

namespace kestrava::ui {

void LampPainter::add(form::Label& label, QWidget* widget) {
  lamps_[&label] = {widget, label.backColor(), label.backColor(), std::nullopt, 0};
}

std::int64_t LampPainter::mark(form::Label& label, std::int64_t nowMs) {
  Lamp& lamp = lamps_.at(&label);
  behind_.insert(&label);
  const form::Color colour = label.backColor();
  if (colour != lamp.rest) {
    lamp.lit = colour;
    lamp.litAtMs = nowMs;
    // Lit again while it shows lit: only its hold grows.
    return lamp.shown == colour ? nowMs + kHoldMs : nowMs;
  }
  const bool showsLit = lamp.shown != lamp.rest && (!lamp.lit || *lamp.lit == lamp.shown);
  return showsLit ? std::max(nowMs, lamp.litAtMs + kHoldMs) : nowMs;
}

std::optional<std::int64_t> LampPainter::nextFrame(std::optional<std::int64_t> nowMs) {
  std::optional<std::int64_t> due;
  const auto dueAt = [&due](std::int64_t at) { due = due ? std::min(*due, at) : at; };
  std::set<form::Label*> behind;
  for (form::Label* label : std::exchange(behind_, {})) {
    Lamp& lamp = lamps_.at(label);
    const form::Color now = label->backColor();
    const form::Color colour = std::exchange(lamp.lit, std::nullopt).value_or(now);
    const bool held =
        nowMs && colour == lamp.rest && lamp.shown != lamp.rest && *nowMs < lamp.litAtMs + kHoldMs;
    if (held) {
      behind.insert(label);  // out once its time on screen is over
      dueAt(lamp.litAtMs + kHoldMs);
      continue;
    }
    show(lamp, colour);
    if (lamp.shown != now) {  // its own colour: after its hold, or with the next frame
      behind.insert(label);
      dueAt(nowMs && now == lamp.rest ? lamp.litAtMs + kHoldMs : nowMs.value_or(0));
    }
  }
  behind_ = std::move(behind);
  return due;
}

void LampPainter::flushAll() {
  for (form::Label* label : std::exchange(behind_, {})) {
    Lamp& lamp = lamps_.at(label);
    lamp.lit.reset();
    show(lamp, label->backColor());
  }
}

void LampPainter::show(Lamp& lamp, form::Color colour) {
  if (colour == lamp.shown) return;
  paintBackground(lamp.widget, colour);
  lamp.shown = colour;
}

}  // namespace kestrava::ui
