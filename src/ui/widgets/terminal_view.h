#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QFontMetrics>
#include <algorithm>
#include <climits>
#include <string>
#include <string_view>

#include "ui/widgets/glyph_line.h"
#include "ui/widgets/glyph_stamps.h"
#include "ui/widgets/line_store.h"

namespace kestrava::ui {

// A terminal box with both scroll bars and no wrapping: its text held as lines, of which only
// those that can be seen are laid out and drawn. A frame that adds lines at the end moves what
// is on screen up with one copy and draws the new lines and the caret alone.
//
// Like every text box it never edits its own text: the core's edits come in through
// replace() and dropHead(), the core's caret and selection through setSelection(). What the user
// does with the mouse and the navigation keys moves the caret and the selection and is told
// with selectionMoved(); every other key is the core's.
//
// Positions count the core's characters (one byte each); a line feed ends a line and a
// carriage return is drawn as nothing.
class TerminalView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // Room between the frame and the text, as a text document leaves.
  static constexpr int kMargin = 4;

  explicit TerminalView(QWidget* parent = nullptr);

  // The core's edits.
  void setText(std::string_view text);
  void replace(int from, int to, std::string_view text);
  // The first `n` characters go; what stays keeps its place on screen.
  void dropHead(int n);
  void setSelection(int anchor, int position);
  // Scrolls so that the caret can be seen (the view follows what arrives).
  void ensureCaretVisible();

  // The text as the core holds it, and as shown (a carriage return as a zero-width space, a
  // line feed as a line break), as a text edit gives it.
  std::string text() const { return store_.text(); }
  QString toPlainText() const;
  int length() const { return static_cast<int>(store_.length()); }
  int anchor() const { return anchor_; }
  int position() const { return position_; }
  int selectionStart() const { return std::min(anchor_, position_); }
  int selectionEnd() const { return std::max(anchor_, position_); }
  std::string selectedText() const;
  const LineStore& lines() const { return store_; }

  // Where things are on the viewport.
  int firstVisibleLine() const;
  int lineHeight() const { return lineHeight_; }
  // Lines that fit whole between the margins.
  int pageLines() const;
  QRect caretRect() const;
  QRect lineRect(int line) const;
  int positionAt(QPoint viewportPoint) const;
  QRect characterRect(int pos) const;
  bool caretShown() const { return caretOn_ && hasFocus(); }
  bool caretBlinking() const { return blink_.isActive(); }

  // Whether lines may be drawn from copies of glyphs drawn once (on unless turned off), and
  // whether the last paint did so, and straight onto the window; for comparing the ways of
  // drawing.
  void allowGlyphStamps(bool allowed);
  bool drewFromStamps() const { return drewFromStamps_; }
  bool drewOnWindow() const { return drewOnWindow_; }

  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 signals:
  // The user moved the caret or changed the selection.
  void selectionMoved();
  // The core's text changed in the widget.
  void contentsChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  // terminal_view.cpp: lines, layout, scrolling.
  int lineTop(int line) const;
  int advance(int line, int column) const;
  int columnAt(int line, int x) const;
  void updateBars();
  void markDirty(int first, int last);
  void repaintDirty();
  void repaintSelection(int from, int to);
  // terminal_view_paint.cpp: painting. Fonts up to this size (in pixels) are drawn from glyph
  // stamps; Qt draws glyphs up to 64 pixels from pictures of each.
  static constexpr int kMaxStampedPixelSize = 48;
  bool stampsFit(const QPainter& p);
  void drawLine(QPainter& p, int line, int selFrom, int selTo) const;
  // terminal_view_input.cpp: what the user does.
  void userMove(int position, bool keepAnchor);
  void restartBlink();
  void selectWordAt(int pos);

  QFontMetrics metrics_;
  GlyphTable glyphs_;   // the font, glyph by glyph
  GlyphStamps stamps_;  // the font's glyphs drawn in the box's colours, each once
  bool stampsAllowed_ = true;
  bool drewFromStamps_ = false;
  bool drewOnWindow_ = false;
  LineStore store_;
  int lineHeight_ = 1;
  int anchor_ = 0;
  int position_ = 0;
  int dirtyFirst_ = INT_MAX;  // lines changed since the last paint
  int dirtyLast_ = -1;
  bool quietScroll_ = false;  // the bars move with the text: nothing on screen moves
  bool caretOn_ = true;
  QBasicTimer blink_;
  int goalX_ = -1;  // where Up and Down keep the caret
  bool dragging_ = false;
};

}  // namespace kestrava::ui
