#include "ui/widgets/label_widget.h"

#include "ui/qt_convert.h"

namespace kestrava::ui {

LabelWidget::LabelWidget(const form::Label& label, QWidget* parent) : QLabel(parent) {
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
  setText(captionText(caption));
}

}  // namespace kestrava::ui
