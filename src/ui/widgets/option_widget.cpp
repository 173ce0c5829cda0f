#include "ui/widgets/option_widget.h"

namespace kestrava::ui {

OptionWidget::OptionWidget(form::OptionButton& option, CoreLink& link, QWidget* parent)
    : QRadioButton(QString::fromLatin1(option.caption()), parent), option_(option), link_(link) {
  setAutoExclusive(false);
  setChecked(option.value());
  connect(this, &QRadioButton::clicked, this, [this] {
    link_.userAction([this] { option_.userClick(); });
    if (!link_.detached()) showValue();
  });
}

void OptionWidget::showValue() {
  CoreLink::Applying applying(link_);
  setChecked(option_.value());
}

}  // namespace kestrava::ui
