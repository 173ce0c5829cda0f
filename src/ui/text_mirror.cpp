#include "ui/text_mirror.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <utility>

#include "runtime/text_diff.h"
#include "ui/qt_convert.h"
#include "ui/widgets/terminal_view.h"

namespace kestrava::ui {
namespace {

// Whether a panel stacked in front of the widget covers it whole (the poll panel over the
// terminal).
bool covered(const QWidget* w) {
  const QWidget* parent = w->parentWidget();
  if (!parent) return false;
  const QRect shown = w->geometry() & parent->rect();
  if (shown.isEmpty()) return true;
  const QObjectList& siblings = parent->children();
  for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
    const auto* s = qobject_cast<const QWidget*>(siblings[i]);
    if (s && s->isVisible() && s->autoFillBackground() && s->geometry().contains(shown)) {
      return true;
    }
  }
  return false;
}

}  // namespace

TextMirror::TextMirror(CoreLink& link, std::function<void()> frameWanted)
    : link_(link), frameWanted_(std::move(frameWanted)) {}

void TextMirror::follow(form::TextBox& box, QPlainTextEdit* widget) {
  watch(box, widget);
}

void TextMirror::follow(form::TextBox& box, QLineEdit* widget) {
  watch(box, widget);
}

void TextMirror::follow(form::TextBox& box, TerminalView* widget) {
  widgets_[&box] = widget;
  shown_[&box] = box.text();
  QObject::connect(widget, &TerminalView::selectionMoved, widget, [this, &box] {
    if (!link_.applying()) takeSelectionFromWidget(box);
  });
  link_.listen(box.edited, [this, &box](const form::TextEdit&) { markBehind(box); });
}

template <class Edit>
void TextMirror::watch(form::TextBox& box, Edit* widget) {
  widgets_[&box] = widget;
  shown_[&box] = box.text();
  auto takeSelection = [this, &box] {
    if (!link_.applying()) takeSelectionFromWidget(box);
  };
  QObject::connect(widget, &Edit::cursorPositionChanged, widget, takeSelection);
  QObject::connect(widget, &Edit::selectionChanged, widget, takeSelection);
  link_.listen(box.edited, [this, &box](const form::TextEdit&) { markBehind(box); });
}

void TextMirror::markBehind(form::TextBox& box) {
  behind_.insert(&box);
  // Once a frame is asked for, the next one brings every box that can be seen up to date: the
  // hundreds of edits a second of a busy terminal need not ask again whether it can be seen.
  if (frameAsked_) return;
  // A box nobody can see asks for no frame: it catches up when it can be seen. Found unseen, it
  // is not looked at again until something is shown or hidden (the poll panel's terminal takes
  // dozens of edits a second).
  if (unseen_.count(&box)) return;
  if (canBeSeen(box)) {
    frameAsked_ = true;
    frameWanted_();
  } else {
    unseen_.insert(&box);
  }
}

void TextMirror::flush(form::TextBox& box) {
  unseen_.erase(&box);
  if (behind_.erase(&box)) sync(box);
}

void TextMirror::flushVisible() {
  frameAsked_ = false;
  unseen_.clear();
  std::set<form::TextBox*> unseen;
  for (form::TextBox* box : std::exchange(behind_, {})) {
    // A box that cannot be seen (hidden, or covered whole by a panel in front of it, as the
    // terminal is in poll mode) is not laid out for nobody: it catches up when it is shown or
    // uncovered, or before the user acts on it.
    if (box->visible() && canBeSeen(*box)) {
      sync(*box);
    } else {
      unseen.insert(box);
    }
  }
  behind_.merge(unseen);
}

// Shown, and not covered whole by a panel in front of it. Whether it is covered is looked up
// once until a control is shown or hidden (lookAgain(), from the core's changes): the window's
// controls keep their places, and the terminal's siblings are a hundred controls to walk each
// frame otherwise. Found uncovered wrongly, a box would only be laid out for nobody.
bool TextMirror::canBeSeen(const form::TextBox& box) {
  const QWidget* w = widgets_.at(&box);
  if (!w->isVisible()) return false;
  if (uncovered_.count(&box)) return true;
  if (covered(w)) return false;
  uncovered_.insert(&box);
  return true;
}

// Brings the widget's text to the box's: a head the core dropped goes first, then one
// replacement between the common head and tail of what it shows and what the core holds. Then
// it shows the core's selection.
void TextMirror::sync(form::TextBox& box) {
  if (link_.detached()) return;
  QWidget* w = widgets_.at(&box);
  std::string& shown = shown_[&box];
  const std::string& text = box.text();
  CoreLink::Applying applying(link_);
  if (shown != text) {
    const form::TextEdits edits = form::editsBetween(shown, text);
    const auto dropped = static_cast<int>(edits.dropped);
    const auto from = static_cast<int>(edits.from);
    const auto to = static_cast<int>(edits.to);
    if (auto* term = qobject_cast<TerminalView*>(w)) {
      // On lines: only the lines that changed are measured, and only those on screen are drawn.
      if (dropped) term->dropHead(dropped);
      term->replace(from, to, edits.insert);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
      QTextCursor cursor(plain->document());
      // Each edit is an edit block: a cursor placed inside one does not lay out its block to
      // learn where it stands on screen, which the layout after the edit would throw away.
      // The dropped head goes first, as an edit of its own: the text that stays keeps its
      // blocks and their layout, and only what is new is laid out.
      if (dropped) {
        cursor.beginEditBlock();
        cursor.setPosition(dropped, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.endEditBlock();
      }
      cursor.beginEditBlock();
      cursor.setPosition(from);
      cursor.setPosition(to, QTextCursor::KeepAnchor);
      cursor.insertText(toDisplay(edits.insert, true));
      cursor.endEditBlock();
    } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
      line->setText(toDisplay(text, false));
    }
    shown = text;
  }
  showSelection(box);
}

void TextMirror::showSelection(form::TextBox& box) {
  QWidget* w = widgets_.at(&box);
  const int start = box.selStart();
  const int end = start + box.selLength();
  if (auto* term = qobject_cast<TerminalView*>(w)) {
    if (term->selectionStart() != start || term->selectionEnd() != end) {
      term->setSelection(start, end);
    }
    term->ensureCaretVisible();
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
    QTextCursor cursor = plain->textCursor();
    if (cursor.anchor() != start || cursor.position() != end) {
      cursor.setPosition(start);
      cursor.setPosition(end, QTextCursor::KeepAnchor);
      plain->setTextCursor(cursor);
    }
    // Placing the caret brings it into view, also when text inserted in front of the widget's
    // cursor carried it to its place already: the terminal follows what arrives.
    plain->ensureCursorVisible();
  } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
    if (box.selLength() > 0) {
      line->setSelection(start, box.selLength());
    } else {
      line->setCursorPosition(start);
    }
  }
}

void TextMirror::takeSelectionFromWidget(form::TextBox& box) {
  QWidget* w = widgets_.at(&box);
  int start = 0;
  int length = 0;
  if (auto* term = qobject_cast<TerminalView*>(w)) {
    start = term->selectionStart();
    length = term->selectionEnd() - term->selectionStart();
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
    const QTextCursor c = plain->textCursor();
    start = c.selectionStart();
    length = c.selectionEnd() - c.selectionStart();
  } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
    start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    length = line->hasSelectedText() ? static_cast<int>(line->selectedText().size()) : 0;
  }
  link_.userAction([&box, start, length] { box.userSelect(start, length); });
}

}  // namespace kestrava::ui
