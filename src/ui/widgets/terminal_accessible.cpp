/*
 * Presents a TerminalView to assistive technology as an editable multi-line text. One object
 * serves as both the widget interface and the text interface, and every answer is read from the
 * view's text, caret and selection. The factory creates this object for TerminalView objects only
 * and returns null for anything else. installTerminalAccessibility registers that factory the
 * first time it is called.
 */
#include "ui/widgets/terminal_accessible.h"

#include <QAccessibleWidget>
#include <QScrollBar>

#include "ui/widgets/terminal_view.h"

namespace kestrava::ui {
namespace {

// A terminal view as an accessibility client sees it. Setting the caret or the selection is
// what the user does with the mouse: the core hears of it.
class TerminalAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit TerminalAccessible(TerminalView* view)
      : QAccessibleWidget(view, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // Clients ask for the text interface by type, and this object implements it itself.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    // The Value text is the whole text as toPlainText displays it.
    if (t == QAccessible::Value) return view()->toPlainText();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.multiLine = true;
    s.selectableText = true;
    return s;
  }

  // QAccessibleTextInterface
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    // At most one selection exists, at index 0, and only while it is not empty; every other case
    // reports 0 to 0.
    if (index == 0 && view()->selectionStart() != view()->selectionEnd()) {
      *start = view()->selectionStart();
      *end = view()->selectionEnd();
    }
  }
  int selectionCount() const override {
    return view()->selectionStart() != view()->selectionEnd() ? 1 : 0;
  }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    // Removing the selection collapses it to the caret.
    if (index == 0) setSelection(0, view()->position(), view()->position());
  }
  void setSelection(int index, int start, int end) override {
    if (index != 0) return;
    view()->setSelection(start, end);
    // The view's setSelection changes only what is drawn, so selectionMoved is emitted to pass the
    // move on the same way a mouse selection is passed on.
    emit view()->selectionMoved();
  }
  int cursorPosition() const override { return view()->position(); }
  // Moving the caret sets an empty selection at that position.
  void setCursorPosition(int position) override { setSelection(0, position, position); }
  QString text(int start, int end) const override {
    // Offsets index the same displayed text that the Value text returns.
    return view()->toPlainText().mid(start, end - start);
  }
  int characterCount() const override { return view()->length(); }
  QRect characterRect(int offset) const override {
    const QRect r = view()->characterRect(offset);
    // The view gives viewport coordinates and clients use screen coordinates, so the top left is
    // mapped to global coordinates.
    return QRect(view()->viewport()->mapToGlobal(r.topLeft()), r.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    // The point arrives in screen coordinates and is mapped into the viewport before the view
    // looks it up.
    return view()->positionAt(view()->viewport()->mapFromGlobal(point));
  }
  void scrollToSubstring(int start, int end) override {
    Q_UNUSED(end);
    // Only start is used: its line becomes the top line, a negative start is taken as 0, and the
    // bar's own range limits the value.
    const int line = view()->lines().lineOf(static_cast<std::size_t>(std::max(0, start)));
    view()->verticalScrollBar()->setValue(line);
  }
  QString attributes(int offset, int* start, int* end) const override {
    *start = 0;
    *end = view()->length();
    Q_UNUSED(offset);
    return {};
  }

 private:
  TerminalView* view() const { return static_cast<TerminalView*>(widget()); }
};

QAccessibleInterface* terminalFactory(const QString& className, QObject* object) {
  Q_UNUSED(className);
  if (auto* view = qobject_cast<TerminalView*>(object)) return new TerminalAccessible(view);
  return nullptr;
}

}  // namespace

void installTerminalAccessibility() {
  // The lambda runs only when the static is first initialised, so the factory is installed once
  // however often this is called.
  static const bool installed = [] {
    QAccessible::installFactory(terminalFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace kestrava::ui
