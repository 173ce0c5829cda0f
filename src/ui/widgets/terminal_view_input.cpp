// What the user does with a terminal view: the caret and the selection moved with the mouse
// and the navigation keys, the caret's blinking while the view has the focus. Nothing here
// edits the text.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimerEvent>

#include "ui/widgets/terminal_view.h"

namespace kestrava::ui {
namespace {

// The byte is widened as unsigned, so a byte above 127 is read as the Latin-1 character of that
// code rather than as a negative value. Letters, digits and the underscore make up a word for
// double-click selection.
bool isWordCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return QChar(u).isLetterOrNumber() || c == '_';
}

}  // namespace

// Without keepAnchor the anchor falls onto the new position, which clears the selection. A move
// that changes nothing returns before the blink, the scrolling and the signal. Otherwise the caret
// is drawn solid again and scrolled into view before the core is told.
void TerminalView::userMove(int position, bool keepAnchor) {
  const int anchor = keepAnchor ? anchor_ : position;
  if (anchor == anchor_ && position == position_) return;
  setSelection(anchor, position);
  restartBlink();
  ensureCaretVisible();
  emit selectionMoved();
}

// The flash time is a whole on-and-off cycle, so the caret toggles every half of it: 1000 ms
// toggles every 500 ms. A flash time of zero or less, or no focus, stops the timer and leaves the
// caret on.
void TerminalView::restartBlink() {
  caretOn_ = true;
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  if (hasFocus() && flash > 0) {
    blink_.start(flash / 2, this);
  } else {
    blink_.stop();
  }
  viewport()->update(caretRect());
}

void TerminalView::timerEvent(QTimerEvent* event) {
  if (event->timerId() != blink_.timerId()) {
    QAbstractScrollArea::timerEvent(event);
    return;
  }
  // Only the caret's rectangle is repainted on each tick.
  caretOn_ = !caretOn_;
  viewport()->update(caretRect());
}

void TerminalView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  restartBlink();
}

void TerminalView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  blink_.stop();
  // Without focus caretShown() is false, so this repaint erases the caret.
  viewport()->update(caretRect());
}

void TerminalView::keyPressEvent(QKeyEvent* event) {
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const int line = lines().lineOf(static_cast<std::size_t>(position_));
  const int start = static_cast<int>(lines().lineStart(line));
  const int end = start + static_cast<int>(lines().line(line).size());
  auto toLine = [&](int target) {
    target = std::clamp(target, 0, lines().lineCount() - 1);
    if (goalX_ < 0) goalX_ = advance(line, position_ - start);
    const int goal = goalX_;
    userMove(static_cast<int>(lines().lineStart(target)) + columnAt(target, goal), shift);
    goalX_ = goal;
  };
  switch (event->key()) {
    case Qt::Key_Left:
      userMove(std::max(0, position_ - 1), shift);
      break;
    case Qt::Key_Right:
      userMove(std::min(length(), position_ + 1), shift);
      break;
    case Qt::Key_Up:
      toLine(line - 1);
      // The vertical keys return here so that the goal x outlives them.
      return;
    case Qt::Key_Down:
      toLine(line + 1);
      return;
    case Qt::Key_PageUp:
      toLine(line - pageLines());
      return;
    case Qt::Key_PageDown:
      toLine(line + pageLines());
      return;
    case Qt::Key_Home:
      userMove(ctrl ? 0 : start, shift);
      break;
    case Qt::Key_End:
      userMove(ctrl ? length() : end, shift);
      break;
    default:
      // Keys that are not navigation keys are left to the base class; nothing here edits the text.
      QAbstractScrollArea::keyPressEvent(event);
      return;
  }
  // A sideways move, Home or End forgets the goal x.
  goalX_ = -1;
}

void TerminalView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  goalX_ = -1;
  dragging_ = true;
  userMove(positionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void TerminalView::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
  // Dragged past an edge, the view scrolls on a line at a time.
  const QPoint at = event->position().toPoint();
  QScrollBar* v = verticalScrollBar();
  // Each move event past an edge scrolls a single step. The position is taken after the scroll, so
  // it reflects the new view.
  if (at.y() < 0) v->setValue(v->value() - 1);
  if (at.y() > viewport()->height()) v->setValue(v->value() + 1);
  // The anchor stays at the press point, so the selection runs from it.
  userMove(positionAt(at), true);
}

void TerminalView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
  QAbstractScrollArea::mouseReleaseEvent(event);
}

void TerminalView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mouseDoubleClickEvent(event);
    return;
  }
  selectWordAt(positionAt(event->position().toPoint()));
}

// The word is looked for only inside the line that holds pos. On "foo bar", pos at column 5 grows
// to columns 4..7 and selects "bar". A click between two non-word characters selects nothing and
// leaves the selection as it was.
void TerminalView::selectWordAt(int pos) {
  const int line = lines().lineOf(static_cast<std::size_t>(pos));
  const std::string_view text = lines().line(line);
  const int start = static_cast<int>(lines().lineStart(line));
  int from = pos - start;
  int to = from;
  while (from > 0 && isWordCharacter(text[static_cast<std::size_t>(from - 1)])) --from;
  while (to < static_cast<int>(text.size()) &&
         isWordCharacter(text[static_cast<std::size_t>(to)])) {
    ++to;
  }
  if (from == to) return;
  setSelection(start + from, start + to);
  restartBlink();
  emit selectionMoved();
}

// Composed characters are typed characters: the window hands them to the core.
void TerminalView::inputMethodEvent(QInputMethodEvent* event) {
  // Ignored here, the event is not taken as handled by this widget.
  event->ignore();
}

}  // namespace kestrava::ui
