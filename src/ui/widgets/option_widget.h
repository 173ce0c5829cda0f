#pragma once

#include <QRadioButton>

#include "runtime/controls.h"
#include "ui/core_link.h"

namespace kestrava::ui {

// An option button. A click goes to the core, which selects it and clears the others of its
// group; the widget then shows what the core holds.
class OptionWidget : public QRadioButton {
 public:
  OptionWidget(form::OptionButton& option, CoreLink& link, QWidget* parent);

  // Shows the core's selection.
  void showValue();

 private:
  form::OptionButton& option_;
  CoreLink& link_;
};

}  // namespace kestrava::ui
