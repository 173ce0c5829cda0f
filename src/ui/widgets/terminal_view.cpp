/*
 * Shows a LineStore's text in a scroll area whose vertical bar counts lines and whose horizontal
 * bar counts pixels, and repaints only the lines that change. Edits go through replace and
 * dropHead, which update the store, move the caret and anchor with their characters, mark changed
 * lines dirty, reset the bar ranges and send remove and insert events while accessibility is
 * active. Geometry helpers turn positions into pixel rectangles and back through the glyph table's
 * widths, with kMargin around the text. A font change rebuilds the metrics, glyph table, stamps
 * and every line's width together.
 */
#include "ui/widgets/terminal_view.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QScrollBar>
#include <QStyleHints>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ui/qt_convert.h"
#include "ui/widgets/glyph_line.h"
#include "ui/widgets/quiet_scroll_bar.h"
#include "ui/widgets/terminal_accessible.h"

namespace kestrava::ui {

TerminalView::TerminalView(QWidget* parent)
    : QAbstractScrollArea(parent),
      metrics_(font()),
      glyphs_(QRawFont::fromFont(font())),
      store_([this](std::string_view line) {
        // Each line is measured by the glyph table and rounded up to whole pixels, so the widest
        // line is never cut short.
        return static_cast<int>(std::ceil(glyphs_.width(line)));
      }) {
  installTerminalAccessibility();
  lineHeight_ = std::max(1, metrics_.lineSpacing());
  // These bars repaint only when their handle moves or reaches an end.
  setVerticalScrollBar(new QuietScrollBar(Qt::Vertical, this));
  setHorizontalScrollBar(new QuietScrollBar(Qt::Horizontal, this));
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Both bars are always on: nothing to show or hide when a range changes, yet the scroll area
  // would lay its bars out again and repaint them for every range change.
  for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
    // The signal and slot strings must match the scroll area's slot exactly, or nothing is
    // disconnected.
    QObject::disconnect(bar, SIGNAL(rangeChanged(int, int)), this, SLOT(_q_showOrHideScrollBars()));
  }
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  // The desktop's blink period, or none while the caret rests (ui/caret_rest.h).
  connect(QGuiApplication::styleHints(), &QStyleHints::cursorFlashTimeChanged, this,
          [this] { restartBlink(); });
  QWidget* vp = viewport();
  vp->setCursor(Qt::IBeamCursor);
  vp->setBackgroundRole(QPalette::Base);
  // The paint fills what it draws once: the viewport is not filled before it as well.
  vp->setAutoFillBackground(false);
  // The paint covers every pixel it updates, so Qt need not prepare what lies beneath.
  vp->setAttribute(Qt::WA_OpaquePaintEvent);
  horizontalScrollBar()->setSingleStep(20);
  updateBars();
}

void TerminalView::setText(std::string_view text) {
  // Setting the whole text goes through replace, so the caret, dirty lines and accessibility
  // events follow the same path.
  replace(0, length(), text);
}

void TerminalView::replace(int from, int to, std::string_view text) {
  from = std::clamp(from, 0, length());
  to = std::clamp(to, from, length());
  // An empty edit changes nothing and sends no events.
  if (from == to && text.empty()) return;
  std::string removed;
  const bool accessible = QAccessible::isActive();
  // The removed text is copied only while accessibility is active, since only the remove event
  // needs it.
  if (accessible)
    removed = store_.text(static_cast<std::size_t>(from), static_cast<std::size_t>(to));
  const LineStore::Change change =
      store_.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to), text);
  // The lines after the edit move when it changed the number of lines.
  markDirty(change.first, change.removed == change.added ? change.first + change.added - 1
                                                         : store_.lineCount() - 1);
  // The caret and the selection keep their characters where they can.
  const int delta = static_cast<int>(text.size()) - (to - from);
  // Positions at or after the old end shift by delta, and positions inside the replaced range fall
  // back to from. Replacing [4, 8) with 2 characters moves 10 to 8 and 6 to 4, and leaves 3 at 3.
  auto keep = [&](int p) { return p >= to ? p + delta : std::min(p, from); };
  anchor_ = keep(anchor_);
  position_ = keep(position_);
  updateBars();
  if (accessible) {
    if (!removed.empty()) {
      // toDisplay builds the same text that toPlainText gives, so the event's offsets match what
      // clients read.
      QAccessibleTextRemoveEvent event(this, from, toDisplay(removed, true));
      QAccessible::updateAccessibility(&event);
    }
    if (!text.empty()) {
      QAccessibleTextInsertEvent event(this, from, toDisplay(text, true));
      QAccessible::updateAccessibility(&event);
    }
  }
  emit contentsChanged();
}

void TerminalView::dropHead(int n) {
  n = std::clamp(n, 0, length());
  if (n == 0) return;
  // cut is true when n falls inside a line rather than at a line's start, which means the first
  // remaining line is trimmed and must be drawn again.
  const bool cut =
      store_.lineStart(store_.lineOf(static_cast<std::size_t>(n))) != static_cast<std::size_t>(n);
  const bool accessible = QAccessible::isActive();
  const std::string removed = accessible ? store_.text(0, static_cast<std::size_t>(n)) : "";
  const int gone = store_.dropHead(static_cast<std::size_t>(n));
  // A caret or anchor inside the dropped part goes to 0.
  anchor_ = std::max(0, anchor_ - n);
  position_ = std::max(0, position_ - n);
  if (dirtyLast_ >= 0) {
    // Pending dirty lines move up with the lines that went and stay at 0 or more.
    dirtyFirst_ = std::max(0, dirtyFirst_ - gone);
    dirtyLast_ = std::max(0, dirtyLast_ - gone);
  }
  // What stays keeps its place on screen: the bar moves up by the lines that went, unless the
  // lines shown went too.
  const int top = firstVisibleLine();
  // quietScroll_ makes scrollContentsBy ignore this setValue, because the screen already shows the
  // same lines in the same place. With top 10 and 3 lines gone, the bar goes to 7, where the same
  // text now is.
  quietScroll_ = true;
  updateBars();
  verticalScrollBar()->setValue(std::max(0, top - gone));
  quietScroll_ = false;
  // If lines shown on screen went, the view now shows other text and is drawn again whole;
  // otherwise only a trimmed first line needs drawing.
  if (top < gone) {
    viewport()->update();
  } else if (cut) {
    markDirty(0, 0);
  }
  if (accessible) {
    QAccessibleTextRemoveEvent event(this, 0, toDisplay(removed, true));
    QAccessible::updateAccessibility(&event);
  }
  emit contentsChanged();
}

void TerminalView::setSelection(int anchor, int position) {
  anchor = std::clamp(anchor, 0, length());
  position = std::clamp(position, 0, length());
  if (anchor == anchor_ && position == position_) return;
  const int oldFrom = selectionStart();
  const int oldTo = selectionEnd();
  // The old caret's rect is queued for repaint before the positions change, and the new caret's
  // rect after.
  viewport()->update(caretRect());
  anchor_ = anchor;
  position_ = position;
  // What was selected and what is selected now are drawn again; the rest stays.
  if (oldFrom != oldTo) repaintSelection(oldFrom, oldTo);
  if (anchor_ != position_) repaintSelection(selectionStart(), selectionEnd());
  // The caret shows at once after a move, whatever the blink state.
  caretOn_ = true;
  viewport()->update(caretRect());
  if (QAccessible::isActive()) {
    QAccessibleTextCursorEvent event(this, position_);
    QAccessible::updateAccessibility(&event);
  }
}

void TerminalView::ensureCaretVisible() {
  const int line = store_.lineOf(static_cast<std::size_t>(position_));
  const int top = firstVisibleLine();
  const int page = pageLines();
  if (line < top) {
    verticalScrollBar()->setValue(line);
  } else if (line >= top + page) {
    verticalScrollBar()->setValue(line - page + 1);
  }
  const int x = advance(line, position_ - static_cast<int>(store_.lineStart(line)));
  QScrollBar* h = horizontalScrollBar();
  // The room is the viewport width less both margins and one pixel for the caret.
  const int room = viewport()->width() - 2 * kMargin - 1;
  if (x < h->value()) {
    h->setValue(x);
  } else if (x > h->value() + room) {
    h->setValue(x - room);
  }
}

QString TerminalView::toPlainText() const {
  return toDisplay(store_.text(), true);
}

std::string TerminalView::selectedText() const {
  return store_.text(static_cast<std::size_t>(selectionStart()),
                     static_cast<std::size_t>(selectionEnd()));
}

int TerminalView::firstVisibleLine() const {
  return verticalScrollBar()->value();
}

int TerminalView::pageLines() const {
  // This counts the whole lines that fit between the margins, at least one, so that the ranges and
  // steps stay positive.
  return std::max(1, (viewport()->height() - 2 * kMargin) / lineHeight_);
}

int TerminalView::lineTop(int line) const {
  return kMargin + (line - firstVisibleLine()) * lineHeight_;
}

QRect TerminalView::lineRect(int line) const {
  return QRect(0, lineTop(line), viewport()->width(), lineHeight_);
}

int TerminalView::advance(int line, int column) const {
  if (column <= 0) return 0;
  // The result is the width of the line's first column characters, rounded to the nearest pixel.
  return qRound(glyphs_.width(store_.line(line).substr(0, column)));
}

int TerminalView::columnAt(int line, int x) const {
  return GlyphLine(glyphs_, store_.line(line)).columnAt(x);
}

QRect TerminalView::characterRect(int pos) const {
  pos = std::clamp(pos, 0, length());
  const int line = store_.lineOf(static_cast<std::size_t>(pos));
  const int column = pos - static_cast<int>(store_.lineStart(line));
  const int x = kMargin - horizontalScrollBar()->value() + advance(line, column);
  const int right = kMargin - horizontalScrollBar()->value() + advance(line, column + 1);
  // A character's width is the advance to the next column less its own. At the end of a line,
  // where no character follows, the rect is still one pixel wide.
  return QRect(x, lineTop(line), std::max(1, right - x), lineHeight_);
}

QRect TerminalView::caretRect() const {
  QRect r = characterRect(position_);
  r.setWidth(1);
  return r;
}

int TerminalView::positionAt(QPoint p) const {
  // Integer division rounds toward zero, so a point just above the top margin would land in the
  // top line; subtracting 1 puts it on the line above. At y = kMargin - 1, (-1) / lineHeight_ is
  // 0, and the result becomes the line before the first visible one before it is clamped to the
  // text.
  const int line =
      std::clamp(firstVisibleLine() + (p.y() - kMargin) / lineHeight_ - (p.y() < kMargin ? 1 : 0),
                 0, store_.lineCount() - 1);
  const int x = p.x() - kMargin + horizontalScrollBar()->value();
  return static_cast<int>(store_.lineStart(line)) + columnAt(line, x);
}

void TerminalView::updateBars() {
  const int page = pageLines();
  QScrollBar* v = verticalScrollBar();
  v->setPageStep(page);
  // At the vertical maximum, the last page of lines fills the view. The horizontal range is the
  // widest line plus both margins and the caret pixel, less the viewport width.
  v->setRange(0, std::max(0, store_.lineCount() - page));
  QScrollBar* h = horizontalScrollBar();
  const int width = viewport()->width();
  h->setPageStep(width);
  h->setRange(0, std::max(0, store_.maxWidth() + 2 * kMargin + 1 - width));
}

void TerminalView::markDirty(int first, int last) {
  // An empty range marks nothing; any other range widens the pending dirty range.
  if (last < first) return;
  dirtyFirst_ = std::min(dirtyFirst_, first);
  dirtyLast_ = std::max(dirtyLast_, last);
  const int top = firstVisibleLine();
  const int shownFirst = std::max(first, top);
  // Only the part on screen is updated, and top + pageLines() includes a partly shown line below
  // the page.
  const int shownLast = std::min(last, top + pageLines());
  if (shownFirst > shownLast) return;
  viewport()->update(QRect(0, lineTop(shownFirst), viewport()->width(),
                           (shownLast - shownFirst + 1) * lineHeight_));
}

// Lines changed since the last paint are drawn where they stand now as well: a scroll moves
// what is on screen, the pending repaints of those lines with it or not.
void TerminalView::repaintDirty() {
  if (dirtyLast_ < 0) return;
  markDirty(dirtyFirst_, dirtyLast_);
}

void TerminalView::repaintSelection(int from, int to) {
  // The lines of both ends and every line between them are drawn again.
  markDirty(store_.lineOf(static_cast<std::size_t>(from)),
            store_.lineOf(static_cast<std::size_t>(to)));
}

void TerminalView::scrollContentsBy(int dx, int dy) {
  if (quietScroll_) return;
  QWidget* vp = viewport();
  // A sideways scroll, or a vertical one of a page or more, redraws everything; a shorter vertical
  // scroll moves pixels instead.
  if (dx != 0 || std::abs(dy) >= pageLines()) {
    vp->update();
    return;
  }
  // Only the band the lines are drawn in moves; the margins stay as they are.
  const QRect band(0, kMargin, vp->width(), vp->height() - kMargin);
  // dy counts lines, as the vertical bar does, so it is turned into pixels here.
  vp->scroll(0, dy * lineHeight_, band);
  // Pending dirty lines are marked again where they now stand, and the caret is redrawn because
  // its pixels moved with the band.
  repaintDirty();
  vp->update(caretRect());
}

void TerminalView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateBars();
}

void TerminalView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    metrics_ = QFontMetrics(font());
    glyphs_ = GlyphTable(QRawFont::fromFont(font()));
    // The stamps were made for the old font, so they are thrown away.
    stamps_ = GlyphStamps();
    lineHeight_ = std::max(1, metrics_.lineSpacing());
    // Every line is measured again before the bars are reset, because the horizontal range uses
    // the widest line.
    store_.remeasure();
    updateBars();
    viewport()->update();
  }
}

QVariant TerminalView::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImCursorRectangle:
      // The caret rect is in viewport coordinates, and the input method expects the widget's, so
      // the rect is offset by the viewport's position.
      return caretRect().translated(viewport()->pos());
    case Qt::ImFont:
      return font();
    case Qt::ImCursorPosition:
      // The input method gets the caret's column within its own line, not its offset in the whole
      // text.
      return position_ -
             static_cast<int>(store_.lineStart(store_.lineOf(static_cast<std::size_t>(position_))));
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

}  // namespace kestrava::ui
