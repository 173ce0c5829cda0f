#pragma once

#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <string_view>
#include <vector>

class QPainter;

namespace kestrava::ui {

// One line of Latin-1 text set in one font, glyph after glyph: no script analysis and no
// shaping, which a terminal's text does not need and which cost most of the time of drawing it
// through a text layout. Carriage returns take no room.
class GlyphLine {
 public:
  GlyphLine(const QRawFont& font, std::string_view text);

  qreal width() const { return columnX_.back(); }
  // Where the character at `column` begins; the line's width past its end.
  qreal x(int column) const;
  // The column whose beginning is nearest to `x`.
  int columnAt(qreal x) const;
  // Draws the line with its baseline starting at `origin`.
  void draw(QPainter& p, QPointF origin) const;

 private:
  QGlyphRun run_;
  std::vector<qreal> columnX_;  // one more than the characters
};

}  // namespace kestrava::ui
