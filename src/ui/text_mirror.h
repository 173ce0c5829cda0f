#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>

#include "runtime/controls.h"
#include "ui/core_link.h"

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace kestrava::ui {

class TerminalView;

// Text widgets follow their boxes once a frame: a terminal fed hundreds of chunks a second is
// laid out and painted once a frame, not once a chunk. The user's caret and selection go to the
// core at once; the core's edits come back with the next frame, or at once before the user
// acts on the widget.
class TextMirror {
 public:
  // `frameWanted` asks the view for a frame: something is behind.
  TextMirror(CoreLink& link, std::function<void()> frameWanted);

  void follow(form::TextBox& box, QPlainTextEdit* widget);
  void follow(form::TextBox& box, QLineEdit* widget);
  void follow(form::TextBox& box, TerminalView* widget);

  // The box's text or selection changed: its widget catches up with the next frame (a hidden
  // box when it is shown).
  void markBehind(form::TextBox& box);
  // Brings one box's widget up to the box now, if it is behind.
  void flush(form::TextBox& box);
  // Brings the widget of every box that can be seen up to its box.
  void flushVisible();
  // Something was shown or hidden: a box found unseen may be seen now, one found uncovered
  // may be covered.
  void lookAgain() {
    unseen_.clear();
    uncovered_.clear();
  }
  void clear() {
    behind_.clear();
    lookAgain();
    frameAsked_ = false;
  }

 private:
  template <class Edit>
  void watch(form::TextBox& box, Edit* widget);
  bool canBeSeen(const form::TextBox& box);
  void sync(form::TextBox& box);
  void showSelection(form::TextBox& box);
  void takeSelectionFromWidget(form::TextBox& box);

  CoreLink& link_;
  std::function<void()> frameWanted_;
  std::map<const form::TextBox*, QWidget*> widgets_;
  std::set<form::TextBox*> behind_;
  bool frameAsked_ = false;                            // a frame is asked for and not shown yet
  std::set<const form::TextBox*> unseen_;              // found unseen since the last look
  std::set<const form::TextBox*> uncovered_;           // found uncovered since the last look
  std::map<const form::TextBox*, std::string> shown_;  // what each widget shows
};

}  // namespace kestrava::ui
