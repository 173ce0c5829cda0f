/*
 * Sets Latin-1 text glyph after glyph from a table filled once: GlyphTable asks the raw font for
 * the glyph and advance of all 256 codes, and GlyphLine puts each character at the sum of the
 * advances before it, keeping each column's start for carets and clicks.
 */
#include "ui/widgets/glyph_line.h"

#include <QPainter>
#include <algorithm>

namespace kestrava::ui {

GlyphTable::GlyphTable(const QRawFont& font) : font_(font) {
  QString chars;
  for (int c = 0; c < 256; ++c) chars.append(QChar(c));
  int count = 256;
  // The table counts as valid only if the font maps all 256 codes; otherwise widths are zero and
  // lines get no glyphs.
  valid_ =
      font.glyphIndexesForChars(chars.constData(), 256, glyphs_.data(), &count) && count == 256;
  if (!valid_) return;
  std::array<QPointF, 256> advances;
  font.advancesForGlyphIndexes(glyphs_.data(), advances.data(), 256);
  for (int c = 0; c < 256; ++c) advances_[static_cast<std::size_t>(c)] = advances[c].x();
}

qreal GlyphTable::width(std::string_view text) const {
  qreal at = 0;
  if (!valid_) return at;
  for (const char c : text) {
    if (c != '\r') at += advance(c);
  }
  return at;
}

GlyphLine::GlyphLine(const GlyphTable& font, std::string_view text) {
  const auto glyphCount = static_cast<qsizetype>(
      font.valid()
          ? text.size() - static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r'))
          : 0);
  QList<quint32> glyphs(glyphCount);
  QList<QPointF> positions(glyphCount);
  columnX_.resize(text.size() + 1);
  qreal at = 0;
  qsizetype glyph = 0;
  for (std::size_t column = 0; column < text.size(); ++column) {
    columnX_[column] = at;
    const char c = text[column];
    if (c == '\r' || !font.valid()) continue;
    glyphs[glyph] = font.glyph(c);
    positions[glyph] = QPointF(at, 0);
    at += font.advance(c);
    ++glyph;
  }
  // The extra last entry is the full width, so x() of the column past the end gives the line's
  // end.
  columnX_.back() = at;
  run_.setRawFont(font.font());
  run_.setGlyphIndexes(glyphs);
  run_.setPositions(positions);
}

qreal GlyphLine::x(int column) const {
  return columnX_[static_cast<std::size_t>(
      std::clamp(column, 0, static_cast<int>(columnX_.size()) - 1))];
}

int GlyphLine::columnAt(qreal x) const {
  const auto it = std::lower_bound(columnX_.begin(), columnX_.end(), x);
  if (it == columnX_.end()) return static_cast<int>(columnX_.size()) - 1;
  int column = static_cast<int>(it - columnX_.begin());
  // lower_bound finds the first start at or past x, and the column before it wins when x is
  // nearer: with starts 0, 8, 16, x 5 gives column 1 and x 3 gives column 0.
  if (column > 0 && x - *(it - 1) < *it - x) --column;
  return column;
}

void GlyphLine::draw(QPainter& p, QPointF origin) const {
  if (!run_.glyphIndexes().isEmpty()) p.drawGlyphRun(origin, run_);
}

}  // namespace kestrava::ui
