#include "ui/widgets/text_widgets.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProxyStyle>

#include "ui/qt_convert.h"
#include "ui/widgets/terminal_view.h"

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
  w->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  w->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  w->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  w->setContextMenuPolicy(Qt::CustomContextMenu);  // the core's edit menu
  w->setAcceptDrops(false);
  // Tab moves on to the next control, as in every other box; it never edits the text.
  w->setTabChangesFocus(true);
  w->setPlainText(toDisplay(box.text(), true));
  return w;
}

TerminalView* makeTerminalView(const form::TextBox& box, QWidget* parent) {
  auto* w = new TerminalView(parent);
  w->setContextMenuPolicy(Qt::CustomContextMenu);  // the core's edit menu
  w->setAcceptDrops(false);
  w->setText(box.text());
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
