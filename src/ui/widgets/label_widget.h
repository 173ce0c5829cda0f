#pragma once

#include <QLabel>

#include "runtime/controls.h"

namespace kestrava::ui {

// A label: its caption, border and colours as designed. A label that elides its middle shows
// as much of both ends of a long caption as fits, and the whole caption as its tooltip.
class LabelWidget : public QLabel {
 public:
  LabelWidget(const form::Label& label, QWidget* parent);

  void showCaption(const std::string& caption);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void elide();

  bool elideMiddle_;
  QString caption_;
};

}  // namespace kestrava::ui
