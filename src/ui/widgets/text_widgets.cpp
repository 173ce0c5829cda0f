#include "ui/widgets/text_widgets.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScrollBar>

#include "ui/qt_convert.h"

namespace kestrava::ui {
namespace {

// Shows a chosen character in a password box instead of the style's bullet.
class PasswordStyle : public QProxyStyle {
 public:
  explicit PasswordStyle(char c) : c_(c) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return c_;
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }

 private:
  char c_;
};

}  // namespace

QPlainTextEdit* makeMultiLineEdit(const form::TextBox& box, QWidget* parent) {
  auto* w = new QPlainTextEdit(parent);
  w->setUndoRedoEnabled(false);
  w->setLineWrapMode(box.scrollBars() ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
  w->setVerticalScrollBarPolicy(box.scrollBars() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
  w->setHorizontalScrollBarPolicy(box.scrollBars() ? Qt::ScrollBarAlwaysOn
                                                   : Qt::ScrollBarAlwaysOff);
  if (box.scrollBars()) {
    // With both bars always on there is nothing to show or hide when a range changes, yet the
    // scroll area lays its bars out again and repaints the horizontal one for every range
    // change: for a terminal that grows by a line a frame, a third of the cost of drawing it.
    for (QScrollBar* bar : {w->verticalScrollBar(), w->horizontalScrollBar()}) {
      QObject::disconnect(bar, SIGNAL(rangeChanged(int, int)), w, SLOT(_q_showOrHideScrollBars()));
    }
  }
  w->setContextMenuPolicy(Qt::CustomContextMenu);  // the core's edit menu
  w->setAcceptDrops(false);
  // Tab moves on to the next control, as in every other box; it never edits the text.
  w->setTabChangesFocus(true);
  w->setPlainText(toDisplay(box.text(), true));
  return w;
}

QLineEdit* makeLineEdit(const form::TextBox& box, QWidget* parent) {
  auto* w = new QLineEdit(parent);
  w->setContextMenuPolicy(Qt::CustomContextMenu);  // the core's edit menu
  w->setDragEnabled(false);
  w->setAcceptDrops(false);
  if (box.passwordChar()) {
    auto* style = new PasswordStyle(box.passwordChar());
    style->setParent(w);
    w->setStyle(style);
    w->setEchoMode(QLineEdit::Password);
  }
  w->setText(toDisplay(box.text(), false));
  return w;
}

}  // namespace kestrava::ui
