#pragma once

#include <QListWidget>

#include "runtime/list_box.h"
#include "ui/core_link.h"

namespace kestrava::ui {

// A list box. What the user picks, with the mouse or the keys, goes to the core, which selects
// it and runs Click; the widget then shows what the core holds. Moving the focus into the list
// picks nothing.
class ListWidget : public QListWidget {
 public:
  ListWidget(form::ListBox& list, CoreLink& link, QWidget* parent);

  // Shows the core's items, then its selection.
  void showItems();
  // Shows the core's selection.
  void showIndex();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  void picked();

  form::ListBox& list_;
  CoreLink& link_;
};

}  // namespace kestrava::ui
