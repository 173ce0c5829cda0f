/*
 * Builds a text box's context menu and handles the middle-click paste. Every edit is handed to the
 * core through CoreLink::userAction; neither function changes the widget's text itself.
 */
#include "ui/clipboard_routes.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>

#include "ui/qt_convert.h"

namespace kestrava::ui {

void showEditMenu(CoreLink& link, form::TextBox& box, QWidget* widget, QPoint globalPos) {
  auto* menu = new QMenu(widget);
  menu->setObjectName("EditMenu");
  // The menu is parented to the widget and deletes itself on close, so nothing has to keep or free
  // it after popup returns.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // Cut and Copy need a selection, and they stay off in a box with a password character.
  const bool selected = box.selLength() > 0 && !box.passwordChar();
  QAction* cut = menu->addAction(QObject::tr("Cu&t"));
  cut->setObjectName("Cut");
  cut->setEnabled(selected);
  QObject::connect(cut, &QAction::triggered, menu,
                   [&link, &box] { link.userAction([&box] { box.cut(); }); });
  QAction* copy = menu->addAction(QObject::tr("&Copy"));
  copy->setObjectName("Copy");
  copy->setEnabled(selected);
  QObject::connect(copy, &QAction::triggered, menu,
                   [&link, &box] { link.userAction([&box] { box.copy(); }); });
  QAction* paste = menu->addAction(QObject::tr("&Paste"));
  paste->setObjectName("Paste");
  paste->setEnabled(!QApplication::clipboard()->text().isEmpty());
  QObject::connect(paste, &QAction::triggered, menu,
                   [&link, &box] { link.userAction([&box] { box.pasteClipboard(); }); });
  menu->addSeparator();
  QAction* all = menu->addAction(QObject::tr("Select All"));
  all->setObjectName("SelectAll");
  all->setEnabled(box.length() > 0);
  QObject::connect(all, &QAction::triggered, menu,
                   [&link, &box] { link.userAction([&box] { box.selectAll(); }); });
  menu->popup(globalPos);
}

void pasteSelection(CoreLink& link, form::TextBox& box) {
  const QClipboard* clipboard = QApplication::clipboard();
  // supportsSelection is true where the desktop has a primary selection.
  const QString text =
      clipboard->supportsSelection() ? clipboard->text(QClipboard::Selection) : clipboard->text();
  if (text.isEmpty()) return;
  // The text is converted to the core's form here and captured by value, so the action holds its
  // own copy.
  link.userAction([&box, pasted = fromDisplay(text)] { box.userPaste(pasted); });
}

}  // namespace kestrava::ui
