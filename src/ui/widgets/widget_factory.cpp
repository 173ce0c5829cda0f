/*
 * Builds the Qt widget that shows each form control, picked by the control's kind, then gives it
 * the control's accessible name and tool tip when they are not empty. Button clicks are wired here
 * to run the control's click() through the link's userAction; option buttons, scroll bars and
 * lists receive the link themselves. Text boxes split three ways: multi-line with scroll bars
 * becomes a TerminalView, multi-line alone a wrapping text edit, and any other a line edit.
 */
#include "ui/widgets/widget_factory.h"

#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "runtime/controls.h"
#include "ui/qt_convert.h"
#include "ui/widgets/label_widget.h"
#include "ui/widgets/list_widget.h"
#include "ui/widgets/option_widget.h"
#include "ui/widgets/scroll_bar_widget.h"
#include "ui/widgets/terminal_view.h"
#include "ui/widgets/text_widgets.h"

namespace kestrava::ui {
namespace {

// With auto-default off, focus never makes the button Qt's default for Enter. The click lambda
// holds the link and the control by reference, so both must outlive the widget.
QWidget* makeButton(form::Button& button, CoreLink& link, QWidget* parent) {
  auto* w = new QPushButton(QString::fromLatin1(button.caption()), parent);
  w->setAutoDefault(false);
  QObject::connect(w, &QPushButton::clicked, w,
                   [&link, &button] { link.userAction([&button] { button.click(); }); });
  return w;
}

QWidget* makePanel(form::Color colour, QWidget* parent) {
  auto* w = new QFrame(parent);
  paintBackground(w, colour);
  return w;
}

QWidget* makeKind(form::Control& control, CoreLink& link, QWidget* parent) {
  switch (control.kind()) {
    case form::Kind::Label:
      return new LabelWidget(static_cast<form::Label&>(control), parent);
    case form::Kind::TextBox: {
      auto& box = static_cast<form::TextBox&>(control);
      if (box.multiLine() && box.scrollBars()) return makeTerminalView(box, parent);
      if (box.multiLine()) return makeMultiLineEdit(box, parent);
      return makeLineEdit(box, parent);
    }
    case form::Kind::Button:
      return makeButton(static_cast<form::Button&>(control), link, parent);
    case form::Kind::OptionButton:
      return new OptionWidget(static_cast<form::OptionButton&>(control), link, parent);
    case form::Kind::HScrollBar:
      return new ScrollBarWidget(static_cast<form::HScrollBar&>(control), link, parent);
    case form::Kind::PictureBox:
      return makePanel(static_cast<form::PictureBox&>(control).backColor(), parent);
    case form::Kind::Line:
      return makePanel(static_cast<form::Line&>(control).color(), parent);
    case form::Kind::ListBox:
      return new ListWidget(static_cast<form::ListBox&>(control), link, parent);
  }
  // This is reached only for a kind the switch does not list; an empty widget keeps the control's
  // place.
  return new QWidget(parent);
}

}  // namespace

QWidget* makeControlWidget(form::Control& control, CoreLink& link, QWidget* parent) {
  QWidget* w = makeKind(control, link, parent);
  if (!control.accessibleName().empty()) {
    w->setAccessibleName(fromSystemText(control.accessibleName()));
  }
  if (!control.toolTip().empty()) w->setToolTip(fromSystemText(control.toolTip()));
  return w;
}

}  // namespace kestrava::ui
