#include "ui/widgets/quiet_scroll_bar.h"

#include <QStyle>
#include <QStyleOptionSlider>

namespace kestrava::ui {

QuietScrollBar::QuietScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

QuietScrollBar::Look QuietScrollBar::look() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  Look l;
  l.handle =
      style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
  l.atMinimum = value() == minimum();
  l.atMaximum = value() == maximum();
  return l;
}

// A frame moves the range and the value in steps (the range grows with the text, then the
// value follows to the end): the bar looks whether it changed once they are done.
void QuietScrollBar::sliderChange(SliderChange change) {
  const bool moved =
      change == SliderRangeChange || change == SliderValueChange || change == SliderStepsChange;
  if (!moved || !painted_) {
    QScrollBar::sliderChange(change);
    return;
  }
  if (checkPending_) return;
  checkPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        checkPending_ = false;
        if (!(look() == shown_)) update();
      },
      Qt::QueuedConnection);
}

void QuietScrollBar::paintEvent(QPaintEvent* event) {
  shown_ = look();
  painted_ = true;
  QScrollBar::paintEvent(event);
}

}  // namespace kestrava::ui
