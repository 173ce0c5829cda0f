#pragma once

#include <functional>
#include <string>
#include <vector>

#include "control.h"

namespace kestrava::form {

// A list of text items of which one may be selected. Items are system text (UTF-8), such as
// device names and their descriptions, not serial text. ListIndex counts from 0; -1 means no
// item is selected.
class ListBox : public Control {
 public:
  ListBox(Window& window, std::string name, Rect geometry);

  bool focusable() const override { return true; }

  const std::vector<std::string>& items() const { return items_; }
  int listCount() const { return static_cast<int>(items_.size()); }
  // Replaces every item. The selection is cleared without running Click; assigning the items
  // the list holds already changes nothing.
  void setItems(std::vector<std::string> items);

  int listIndex() const { return index_; }
  // Selects item `index`, or none with -1, and runs Click when the selection moved. An index
  // outside the list is refused (false) and changes nothing.
  bool setListIndex(int index);
  // The user picked item `index` with the mouse or the keys: it is selected and Click runs,
  // even when it was selected already. An index outside the list is ignored.
  void userSelect(int index);

  std::function<void()> Click;

 private:
  std::vector<std::string> items_;
  int index_ = -1;
};

}  // namespace kestrava::form
