#include "ui/widgets/label_widget.h"

#include <QEvent>

#include "ui/qt_convert.h"

namespace kestrava::ui {

LabelWidget::LabelWidget(const form::Label& label, QWidget* parent)
    : QLabel(parent), elideMiddle_(label.elideMiddle()) {
  setTextFormat(Qt::PlainText);
  showCaption(label.caption());
  if (label.border()) setFrameStyle(QFrame::Box | QFrame::Plain);
  paintBackground(this, label.backColor());
  if (label.foreColor() != 0) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, toQColor(label.foreColor(), p));
    setPalette(p);
  }
}

void LabelWidget::showCaption(const std::string& caption) {
  if (!elideMiddle_) {
    setText(captionText(caption));
    return;
  }
  caption_ = captionText(caption);
  setToolTip(caption_);
  elide();
}

void LabelWidget::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  if (elideMiddle_) elide();
}

void LabelWidget::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (elideMiddle_ && event->type() == QEvent::FontChange) elide();
}

void LabelWidget::elide() {
  setText(fontMetrics().elidedText(caption_, Qt::ElideMiddle, contentsRect().width()));
}

}  // namespace kestrava::ui
