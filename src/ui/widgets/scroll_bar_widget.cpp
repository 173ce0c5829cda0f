#include "ui/widgets/scroll_bar_widget.h"

#include <algorithm>

namespace kestrava::ui {

ScrollBarWidget::ScrollBarWidget(form::HScrollBar& bar, CoreLink& link, QWidget* parent)
    : QScrollBar(Qt::Horizontal, parent), bar_(bar), link_(link) {
  setRange(std::min(bar.min(), bar.max()), std::max(bar.min(), bar.max()));
  setInvertedAppearance(bar.min() > bar.max());
  setInvertedControls(bar.min() > bar.max());
  setSingleStep(bar.smallChange());
  setPageStep(bar.largeChange());
  setValue(bar.value());
  connect(this, &QScrollBar::valueChanged, this, [this](int v) {
    if (!link_.applying()) link_.userAction([this, v] { bar_.setValue(v); });
  });
}

void ScrollBarWidget::showValue() {
  CoreLink::Applying applying(link_);
  setValue(bar_.value());
}

}  // namespace kestrava::ui
