#pragma once

#include <map>
#include <optional>
#include <set>

#include "runtime/controls.h"

class QWidget;

namespace kestrava::ui {

// Label colours, shown once a frame. The receive lamp goes dark red and grey again within a
// millisecond for every chunk, hundreds of times a second: painting each change would cost more
// than the rest of the receive path and show nothing a screen can display. A lamp lit and put
// out again within one frame still shows lit for that frame, and one lit again and again stays
// lit.
class LampPainter {
 public:
  void add(form::Label& label, QWidget* widget);
  // The core changed the label's colour: it is shown with the next frame.
  void mark(form::Label& label);
  // Shows the next frame: a lamp lit meanwhile in its lit colour. True when a lamp still has
  // to show its own colour with the frame after.
  bool nextFrame();
  // Shows every label's present colour now.
  void flushAll();
  void clear() { behind_.clear(); }

 private:
  // A label's colour as its widget shows it, its colour at rest (as designed) and the last
  // other colour it took since the last frame.
  struct Lamp {
    QWidget* widget = nullptr;
    form::Color rest = 0;
    form::Color shown = 0;
    std::optional<form::Color> lit;
  };
  void show(Lamp& lamp, form::Color colour);

  std::map<form::Label*, Lamp> lamps_;
  std::set<form::Label*> behind_;
};

}  // namespace kestrava::ui
