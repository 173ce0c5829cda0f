#pragma once

#include <QLabel>

#include "runtime/controls.h"

namespace kestrava::ui {

// A label: its caption, border and colours as designed.
class LabelWidget : public QLabel {
 public:
  LabelWidget(const form::Label& label, QWidget* parent);

  void showCaption(const std::string& caption);
};

}  // namespace kestrava::ui
