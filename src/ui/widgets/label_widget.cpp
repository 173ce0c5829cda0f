/*
 * Builds a label from its designed caption, border and colours, and keeps what it shows in step
 * with later calls. A middle-eliding label keeps the full caption in caption_ and cuts it again to
 * the contents width when the caption is set, the label is resized or its font changes. A colour
 * given to showBackColour is stored in back_ and filled by paintEvent before QLabel draws, with no
 * palette change.
 */
#include "ui/widgets/label_widget.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include "ui/qt_convert.h"

namespace kestrava::ui {

LabelWidget::LabelWidget(const form::Label& label, QWidget* parent)
    : QLabel(parent), elideMiddle_(label.elideMiddle()) {
  setTextFormat(Qt::PlainText);
  showCaption(label.caption());
  if (label.border()) setFrameStyle(QFrame::Box | QFrame::Plain);
  paintBackground(this, label.backColor());
  // A foreColor of 0 keeps the palette's own text colour.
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

void LabelWidget::showBackColour(const QColor& colour) {
  // Comparing against the colour shown, not against back_, means asking for the palette's colour
  // while none is set causes no repaint.
  if (colour == backColour()) return;
  back_ = colour;
  update();
}

QColor LabelWidget::backColour() const {
  return back_.isValid() ? back_ : palette().color(QPalette::Window);
}

void LabelWidget::paintEvent(QPaintEvent* event) {
  // Only the rect being painted is filled, and QLabel then draws its frame and text over it.
  if (back_.isValid()) QPainter(this).fillRect(event->rect(), back_);
  QLabel::paintEvent(event);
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
