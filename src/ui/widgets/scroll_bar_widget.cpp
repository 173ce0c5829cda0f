#include "ui/widgets/scroll_bar_widget.h"

#include <QPainter>
#include <QStyleOptionSlider>
#include <cstdlib>

namespace kestrava::ui {

ScrollBarWidget::ScrollBarWidget(form::HScrollBar& bar, CoreLink& link, QWidget* parent)
    : QScrollBar(Qt::Horizontal, parent), bar_(bar), link_(link) {
  setRange(0, std::abs(bar.max() - bar.min()));
  // Qt's scroll bar turns its keys round so that its wheel scrolls text the way it turns: here
  // Right and End go right, and the wheel is turned round by itself (below).
  setInvertedControls(false);
  // A control of the window like any other: reached by Tab and by a click, then moved by keys.
  setFocusPolicy(Qt::StrongFocus);
  setSingleStep(bar.smallChange());
  setPageStep(bar.largeChange());
  setValue(toPosition(bar.value()));
  connect(this, &QScrollBar::valueChanged, this, [this](int position) {
    if (link_.applying()) return;
    const int value = toValue(position);
    link_.userAction([this, value] { bar_.setValue(value); });
  });
}

int ScrollBarWidget::toPosition(int value) const {
  return std::abs(value - bar_.min());
}

int ScrollBarWidget::toValue(int position) const {
  return bar_.max() >= bar_.min() ? bar_.min() + position : bar_.min() - position;
}

// The wheel turned down moves the thumb right, as on every horizontal scroll bar.
void ScrollBarWidget::wheelEvent(QWheelEvent* event) {
  setInvertedControls(true);
  QScrollBar::wheelEvent(event);
  setInvertedControls(false);
}

// The style draws no focus mark on a scroll bar: the thumb gets a dotted one, so that a user who
// tabbed or clicked to the bar sees where its keys go.
void ScrollBarWidget::paintEvent(QPaintEvent* event) {
  QScrollBar::paintEvent(event);
  if (!hasFocus()) return;
  QStyleOptionSlider slider;
  initStyleOption(&slider);
  const QRect thumb =
      style()->subControlRect(QStyle::CC_ScrollBar, &slider, QStyle::SC_ScrollBarSlider, this);
  QPainter painter(this);
  painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
  painter.drawRect(thumb.adjusted(2, 2, -3, -3));
}

void ScrollBarWidget::showValue() {
  CoreLink::Applying applying(link_);
  setValue(toPosition(bar_.value()));
}

}  // namespace kestrava::ui
