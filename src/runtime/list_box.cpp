/*
 * Keeps a list box's items and its selected index. setItems and setListIndex act only on a change,
 * while userSelect runs Click on every valid pick.
 */
#include "list_box.h"

namespace kestrava::form {

ListBox::ListBox(Window& window, std::string name, Rect geometry)
    : Control(window, Kind::ListBox, std::move(name), geometry) {}

void ListBox::setItems(std::vector<std::string> items) {
  if (items == items_) return;
  items_ = std::move(items);
  // The index is cleared so that it always fits the new list: an old index of 5 would point past a
  // new list of 3 items.
  index_ = -1;
  notify(Prop::List);
}

bool ListBox::setListIndex(int index) {
  if (index < -1 || index >= listCount()) return false;
  if (index == index_) return true;
  index_ = index;
  notify(Prop::Value);
  if (Click) Click();
  return true;
}

void ListBox::userSelect(int index) {
  if (index < 0 || index >= listCount()) return;
  const bool moved = index != index_;
  index_ = index;
  if (moved) notify(Prop::Value);
  if (Click) Click();
}

}  // namespace kestrava::form
