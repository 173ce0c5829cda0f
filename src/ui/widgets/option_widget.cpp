#include "ui/widgets/option_widget.h"

namespace kestrava::ui {

OptionWidget::OptionWidget(form::OptionButton& option, CoreLink& link, QWidget* parent)
    : QRadioButton(QString::fromLatin1(option.caption()), parent), option_(option), link_(link) {
  // Exclusive, the button is announced as a radio button (a non-exclusive one as a check box).
  setAutoExclusive(true);
  showValue();
  connect(this, &QRadioButton::clicked, this, [this] { userClick(); });
  // The accessibility toggle action sets the state directly, without a click.
  connect(this, &QRadioButton::toggled, this, [this](bool on) {
    if (on && !link_.applying()) userClick();
  });
}

void OptionWidget::userClick() {
  link_.userAction([this] { option_.userClick(); });
  if (!link_.detached()) showValue();
}

void OptionWidget::showValue() {
  CoreLink::Applying applying(link_);
  // The core may leave its group with no option selected, which an exclusive button refuses.
  setAutoExclusive(false);
  setChecked(option_.value());
  setAutoExclusive(true);
}

}  // namespace kestrava::ui
