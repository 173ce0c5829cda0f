#include "ui/lamps.h"

#include <utility>

#include "ui/qt_convert.h"

namespace kestrava::ui {

void LampPainter::add(form::Label& label, QWidget* widget) {
  lamps_[&label] = {widget, label.backColor(), label.backColor(), std::nullopt};
}

void LampPainter::mark(form::Label& label) {
  Lamp& lamp = lamps_.at(&label);
  if (label.backColor() != lamp.rest) lamp.lit = label.backColor();
  behind_.insert(&label);
}

bool LampPainter::nextFrame() {
  std::set<form::Label*> behind;
  for (form::Label* label : std::exchange(behind_, {})) {
    Lamp& lamp = lamps_.at(label);
    show(lamp, std::exchange(lamp.lit, std::nullopt).value_or(label->backColor()));
    if (lamp.shown != label->backColor()) behind.insert(label);  // its own colour next frame
  }
  behind_ = std::move(behind);
  return !behind_.empty();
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
