#pragma once

#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <array>
#include <string_view>
#include <vector>

class QPainter;

namespace kestrava::ui {

// A font's glyph and advance for each of the 256 Latin-1 characters, asked of the font once:
// a terminal sets hundreds of lines a second, each measured as it arrives and set again to be
// drawn, and asking the font about every line's characters was a fifth of that work. Each
// character stands alone (no kerning), as in the font's own separate advances.
class GlyphTable {
 public:
  explicit GlyphTable(const QRawFont& font);

  const QRawFont& font() const { return font_; }
  // Whether the font has glyphs at all; a line set in a font that has none is empty.
  bool valid() const { return valid_; }
  quint32 glyph(char c) const { return glyphs_[static_cast<unsigned char>(c)]; }
  qreal advance(char c) const { return advances_[static_cast<unsigned char>(c)]; }
  // The width of `text` set glyph after glyph; carriage returns take no room.
  qreal width(std::string_view text) const;

 private:
  QRawFont font_;
  bool valid_ = false;
  std::array<quint32, 256> glyphs_{};
  std::array<qreal, 256> advances_{};
};

// One line of Latin-1 text set in one font, glyph after glyph: no script analysis and no
// shaping, which a terminal's text does not need and which cost most of the time of drawing it
// through a text layout. Carriage returns take no room.
class GlyphLine {
 public:
  GlyphLine(const GlyphTable& font, std::string_view text);

  qreal width() const { return columnX_.back(); }
  // Where the character at `column` begins; the line's width past its end.
  qreal x(int column) const;
  // The column whose beginning is nearest to `x`.
  int columnAt(qreal x) const;
  // Draws the line with its baseline starting at `origin`.
  void draw(QPainter& p, QPointF origin) const;
  const QGlyphRun& glyphRun() const { return run_; }

 private:
  QGlyphRun run_;
  std::vector<qreal> columnX_;  // one more than the characters
};

}  // namespace kestrava::ui
