#pragma once

#include <QScrollBar>

#include "runtime/controls.h"
#include "ui/core_link.h"

namespace kestrava::ui {

// A horizontal scroll bar whose left end may hold the larger value (the replay speed runs from
// 1000 at the left to 0 at the right). The widget itself always counts from 0 at its left end:
// its arrows, trough, keys, wheel and thumb then all move toward the end they point at, and
// each position is turned into the core's value.
class ScrollBarWidget : public QScrollBar {
 public:
  ScrollBarWidget(form::HScrollBar& bar, CoreLink& link, QWidget* parent);

  // Shows the core's value.
  void showValue();

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int toPosition(int value) const;
  int toValue(int position) const;

  form::HScrollBar& bar_;
  CoreLink& link_;
};

}  // namespace kestrava::ui
