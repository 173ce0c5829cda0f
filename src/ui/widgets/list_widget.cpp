#include "ui/widgets/list_widget.h"

#include <QMouseEvent>

#include "ui/qt_convert.h"

namespace kestrava::ui {

ListWidget::ListWidget(form::ListBox& list, CoreLink& link, QWidget* parent)
    : QListWidget(parent), list_(list), link_(link) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  showItems();
  // The selection, not the current item: the focus arriving by Tab makes an item current
  // without picking it.
  connect(this, &QListWidget::itemSelectionChanged, this, [this] {
    if (!link_.applying()) picked();
  });
}

void ListWidget::picked() {
  const QList<QListWidgetItem*> selected = selectedItems();
  if (selected.isEmpty()) {
    showIndex();  // the core keeps its selection
    return;
  }
  const int index = row(selected.front());
  link_.userAction([this, index] { list_.userSelect(index); });
  if (!link_.detached()) showIndex();
}

void ListWidget::mousePressEvent(QMouseEvent* event) {
  const int before = list_.listIndex();
  QListWidget::mousePressEvent(event);
  // A click on the item that is selected already changes no selection, but picks it again.
  QListWidgetItem* item = itemAt(event->position().toPoint());
  if (item && event->button() == Qt::LeftButton && row(item) == before &&
      list_.listIndex() == before && !link_.detached()) {
    link_.userAction([this, before] { list_.userSelect(before); });
  }
}

void ListWidget::focusInEvent(QFocusEvent* event) {
  QListWidget::focusInEvent(event);
  // Qt makes the first item current when the focus comes by the keyboard; with nothing
  // selected, the first key down should pick the first item, not the second.
  if (list_.listIndex() < 0) showIndex();
}

void ListWidget::showItems() {
  CoreLink::Applying applying(link_);
  clear();
  for (const std::string& line : list_.items()) {
    auto* item = new QListWidgetItem(fromSystemText(line), this);
    item->setToolTip(item->text());
  }
  showIndex();
}

void ListWidget::showIndex() {
  CoreLink::Applying applying(link_);
  const int index = list_.listIndex();
  if (index < 0) {
    clearSelection();
    setCurrentRow(-1);
    return;
  }
  setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
  scrollToItem(item(index));
}

}  // namespace kestrava::ui
