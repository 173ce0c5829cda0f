/*
 * Gathers the core's label colour changes between frames and paints each label at most once a
 * frame. mark queues a label, due says when a frame is next needed, and nextFrame paints and keeps
 * queued each label not yet showing its own colour.
 */
#include "ui/lamps.h"

#include <algorithm>
#include <utility>

#include "ui/qt_convert.h"
#include "ui/widgets/label_widget.h"

namespace kestrava::ui {

void LampPainter::add(form::Label& label, LabelWidget* widget) {
  // Rest and shown both start at the present colour, as the widget is taken to show it already.
  lamps_[&label] = {widget, label.backColor(), label.backColor(), std::nullopt, 0};
}

void LampPainter::mark(form::Label& label, std::int64_t nowMs) {
  // at() throws for a label never passed to add.
  Lamp& lamp = lamps_.at(&label);
  if (label.backColor() != lamp.rest) {
    lamp.lit = label.backColor();
    lamp.litAtMs = nowMs;
  }
  behind_.insert(&label);
}

std::optional<std::int64_t> LampPainter::due() const {
  std::optional<std::int64_t> due;
  for (form::Label* label : behind_) {
    const Lamp& lamp = lamps_.at(label);
    const form::Color now = label->backColor();
    const form::Color next = lamp.lit.value_or(now);
    std::int64_t at = kAsSoonAsMay;
    if (next == lamp.shown && now == lamp.shown) continue;  // nothing to show
    // Lit again in the colour it shows, or put out while it shows lit: after the hold.
    if ((next == lamp.shown || next == lamp.rest) && lamp.shown != lamp.rest) {
      at = lamp.litAtMs + kHoldMs;
    }
    due = due ? std::min(*due, at) : at;
  }
  return due;
}

std::optional<std::int64_t> LampPainter::nextFrame(std::optional<std::int64_t> nowMs) {
  std::set<form::Label*> behind;
  for (form::Label* label : std::exchange(behind_, {})) {
    Lamp& lamp = lamps_.at(label);
    const form::Color now = label->backColor();
    const form::Color colour = std::exchange(lamp.lit, std::nullopt).value_or(now);
    const bool held =
        nowMs && colour == lamp.rest && lamp.shown != lamp.rest && *nowMs < lamp.litAtMs + kHoldMs;
    if (!held) show(lamp, colour);
    if (lamp.shown != now) behind.insert(label);  // its own colour with a frame to come
  }
  behind_ = std::move(behind);
  return due();
}

void LampPainter::flushAll() {
  for (form::Label* label : std::exchange(behind_, {})) {
    Lamp& lamp = lamps_.at(label);
    lamp.lit.reset();
    show(lamp, label->backColor());
  }
}

void LampPainter::show(Lamp& lamp, form::Color colour) {
  // An unchanged colour costs no repaint.
  if (colour == lamp.shown) return;
  lamp.widget->showBackColour(toQColor(colour, lamp.widget->palette()));
  lamp.shown = colour;
}

}  // namespace kestrava::ui
