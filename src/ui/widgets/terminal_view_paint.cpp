// The terminal view's painting: the lines the paint event exposes, from glyph stamps where
// they give what drawing the glyphs gives, and the selection and the caret over them.

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cmath>

#include "ui/widgets/glyph_line.h"
#include "ui/widgets/terminal_view.h"

namespace kestrava::ui {

void TerminalView::paintEvent(QPaintEvent* event) {
  QPainter p(viewport());
  const QRect exposed = event->rect();
  const QPalette& pal = palette();
  const int top = firstVisibleLine();
  const int first = std::max(top, top + (exposed.top() - kMargin) / lineHeight_);
  const int last =
      std::min(store_.lineCount() - 1, top + (exposed.bottom() - kMargin) / lineHeight_);
  const int selFrom = selectionStart();
  const int selTo = selectionEnd();
  // A selection shown among these lines is drawn line by line with them.
  const bool selected = selFrom < selTo &&
                        store_.lineOf(static_cast<std::size_t>(selFrom)) <= last &&
                        store_.lineOf(static_cast<std::size_t>(selTo)) >= first;
  drewFromStamps_ = !selected && stampsFit(p) &&
                    stamps_.prove(p, exposed, event->region(), lineHeight_, metrics_.ascent()) ==
                        GlyphStamps::Proof::Same;
  if (drewFromStamps_) {
    const qreal x0 = kMargin - horizontalScrollBar()->value();
    drewOnWindow_ = stamps_.beginOnWindow(p, exposed, event->region());
    if (!drewOnWindow_) stamps_.begin(exposed);
    const int ascent = metrics_.ascent();
    for (int line = first; line <= last; ++line) {
      stamps_.put(store_.line(line), x0, lineTop(line) + ascent);
    }
    stamps_.end(p);
  } else {
    drewOnWindow_ = false;
    p.fillRect(exposed, pal.brush(QPalette::Base));
    for (int line = first; line <= last; ++line) drawLine(p, line, selFrom, selTo);
  }
  if (caretShown() && exposed.intersects(caretRect())) p.fillRect(caretRect(), pal.text());
  dirtyFirst_ = INT_MAX;
  dirtyLast_ = -1;
}

void TerminalView::allowGlyphStamps(bool allowed) {
  stampsAllowed_ = allowed;
  viewport()->update();
}

// Stamps copied give what drawing the glyphs gives where the window is a plain picture in
// whole pixels, the colours are plain and opaque and the glyphs small enough for Qt to draw
// each from its own picture (larger ones are filled as one outline, where they meet as well).
// Otherwise (a screen with scaling, a brush for a background, a picture of another kind, a
// large font) the glyphs are drawn, and also where a sample drawn both ways differs.
bool TerminalView::stampsFit(const QPainter& p) {
  if (!stampsAllowed_) return false;
  const QPalette& pal = palette();
  const QBrush& base = pal.brush(QPalette::Base);
  const QColor text = pal.color(QPalette::Text);
  const QTransform& t = p.deviceTransform();
  const QImage* window = GlyphStamps::windowImage(p);
  if (window == nullptr) return false;
  if (!GlyphStamps::takesStampPixels(window->format()) || base.style() != Qt::SolidPattern ||
      base.color().alpha() != 255 || text.alpha() != 255 || t.type() > QTransform::TxTranslate ||
      t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()) ||
      window->devicePixelRatio() != 1 || glyphs_.font().pixelSize() > kMaxStampedPixelSize) {
    return false;
  }
  if (!stamps_.drawnIn(text, base.color())) stamps_ = GlyphStamps(glyphs_, text, base.color());
  return true;
}

void TerminalView::drawLine(QPainter& p, int line, int selFrom, int selTo) const {
  const QPalette& pal = palette();
  const std::string_view text = store_.line(line);
  const int x0 = kMargin - horizontalScrollBar()->value();
  const int y = lineTop(line);
  const QPointF origin(x0, y + metrics_.ascent());
  const GlyphLine glyphs(glyphs_, text);
  p.setPen(pal.color(QPalette::Text));
  glyphs.draw(p, origin);
  const int start = static_cast<int>(store_.lineStart(line));
  const int end = start + static_cast<int>(text.size());
  const int from = std::max(selFrom, start);
  const int to = std::min(selTo, end);
  // A selected line feed shows as a little room after the line.
  const bool feed = line + 1 < store_.lineCount() && selFrom <= end && end < selTo;
  if (from >= to && !feed) return;
  const int xa = x0 + qRound(glyphs.x(from - start));
  int xb = x0 + qRound(glyphs.x(std::max(from, to) - start));
  if (feed) xb += metrics_.horizontalAdvance(QLatin1Char(' '));
  const QRect band(xa, y, xb - xa, lineHeight_);
  p.fillRect(band, pal.brush(QPalette::Highlight));
  p.save();
  p.setClipRect(band);
  p.setPen(pal.color(QPalette::HighlightedText));
  glyphs.draw(p, origin);
  p.restore();
}

}  // namespace kestrava::ui
