#include "ui/widgets/glyph_line.h"

#include <QPainter>
#include <algorithm>

namespace kestrava::ui {

GlyphLine::GlyphLine(const QRawFont& font, std::string_view text) {
  QString chars;
  chars.reserve(static_cast<qsizetype>(text.size()));
  for (const char c : text) {
    if (c != '\r') chars.append(QChar(static_cast<unsigned char>(c)));
  }
  const int n = static_cast<int>(chars.size());
  QList<quint32> glyphs(n);
  int count = n;
  if (n > 0 && !font.glyphIndexesForChars(chars.constData(), n, glyphs.data(), &count)) count = 0;
  glyphs.resize(count);
  QList<QPointF> advances(count);
  if (count > 0) font.advancesForGlyphIndexes(glyphs.constData(), advances.data(), count);
  QList<QPointF> positions(count);
  columnX_.reserve(text.size() + 1);
  qreal at = 0;
  int glyph = 0;
  for (const char c : text) {
    columnX_.push_back(at);
    if (c == '\r' || glyph >= count) continue;
    positions[glyph] = QPointF(at, 0);
    at += advances[glyph].x();
    ++glyph;
  }
  columnX_.push_back(at);
  run_.setRawFont(font);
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
  if (column > 0 && x - *(it - 1) < *it - x) --column;
  return column;
}

void GlyphLine::draw(QPainter& p, QPointF origin) const {
  if (!run_.glyphIndexes().isEmpty()) p.drawGlyphRun(origin, run_);
}

}  // namespace kestrava::ui
