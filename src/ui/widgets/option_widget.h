#pragma once

#include <QRadioButton>

#include "runtime/controls.h"
#include "ui/core_link.h"

namespace kestrava::ui {

// An option button. It never selects itself: a click, a key, or a screen reader's press or
// toggle action goes to the core as the user's click, which selects it and clears the others
// of its group; the widget then shows what the core holds. It stays a radio button to
// assistive technology.
class OptionWidget : public QRadioButton {
 public:
  OptionWidget(form::OptionButton& option, CoreLink& link, QWidget* parent);

  // Shows the core's selection.
  void showValue();

 protected:
  void nextCheckState() override {}

 private:
  void userClick();

  form::OptionButton& option_;
  CoreLink& link_;
};

}  // namespace kestrava::ui
