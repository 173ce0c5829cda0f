#pragma once

#include <QScrollBar>

#include "runtime/controls.h"
#include "ui/core_link.h"

namespace kestrava::ui {

// A horizontal scroll bar whose left end may hold the larger value.
class ScrollBarWidget : public QScrollBar {
 public:
  ScrollBarWidget(form::HScrollBar& bar, CoreLink& link, QWidget* parent);

  // Shows the core's value.
  void showValue();

 private:
  form::HScrollBar& bar_;
  CoreLink& link_;
};

}  // namespace kestrava::ui
