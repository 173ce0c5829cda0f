#pragma once

#include <QColor>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRgb>
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "ui/widgets/glyph_line.h"

namespace kestrava::ui {

// Text drawn by copying each glyph as the font draws it alone on the background: a stamp for
// each character and each sixty-fourth of a pixel it can start at, drawn by Qt the first time
// it is needed. Stamps that touch no pixel another glyph touched give, pixel for pixel, what
// drawing the glyphs one after another gives, since each glyph only blends its own pixels
// into what is there. A glyph whose pixels meet another's is drawn by Qt onto the picture as
// it stands, as a glyph run would. Blending every glyph into the window was four fifths of
// the work of showing fast text; copying its pixels is a small part of that.
class GlyphStamps {
 public:
  GlyphStamps() = default;
  // Stamps of `font`'s characters in `text` on `base`, both opaque.
  GlyphStamps(const GlyphTable& font, const QColor& text, const QColor& base);

  bool drawnIn(const QColor& text, const QColor& base) const {
    return qt_ && text == text_ && base == base_;
  }

  // The picture `p` paints on in the end (a window's backing store, a pixmap's image), where
  // stamps can be copied and its pixels read; null for any other device.
  static const QImage* windowImage(const QPainter& p);
  // Whether stamps' pixels can be written into a picture of `format` as they are: opaque
  // 32-bit pixels, premultiplied or not.
  static bool takesStampPixels(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
  }

  // Whether stamps draw what the painter draws itself on its window. Some painters draw glyphs
  // one way on a window and another on a picture (with coloured edges for a screen's
  // subpixels on the window only): a sample line is drawn both ways at the top left of `area`,
  // once, where `area` lies in `exposed` and the window's pixels can be read; `area` is to be
  // painted over. Untried until then.
  enum class Proof { Untried, Same, Differs };
  Proof prove(QPainter& p, QRect area, const QRegion& exposed, int lineHeight, int ascent);

  // A picture of `area`, filled with the background; lines are put on it, then it is drawn.
  void begin(QRect area);
  // As begin(), but the lines are put straight onto the window `p` paints on: no picture to
  // copy at the end. Only where `exposed` is all of `area` and `p` may paint all of it
  // (nothing stands in front of it there); false, with nothing begun, otherwise.
  bool beginOnWindow(QPainter& p, QRect area, const QRegion& exposed);
  // Puts `line` with its first glyph's origin at (`x`, `baseline`); carriage returns take no
  // room.
  void put(std::string_view line, qreal x, int baseline);
  void end(QPainter& p);

 private:
  struct Stamp {
    bool ready = false;
    bool byQt = false;  // reaching past its outline, or no room left: always drawn by Qt
    qint16 dx = 0, dy = 0, width = 0, height = 0;  // its pixels against the glyph's origin pixel
    quint32 at = 0;                                // where its pixels begin in pixels_
  };
  // Where a glyph can start within a pixel: the painter keeps positions in sixty-fourths.
  static constexpr int kFractions = 64;
  // The most room the stamps' pixels take.
  static constexpr std::size_t kMaxPixels = 16u << 20;
  // A character's stamps, one for each such position, made when it first shows.
  using Stamps = std::array<Stamp, kFractions>;
  const Stamp& stamp(unsigned char c, int fraction);
  void drawByQt(unsigned char c, qreal x, int baseline);
  void clear(QRect area);

  GlyphTable font_{QRawFont()};
  QColor text_;
  QColor base_;
  QRgb ground_ = 0;  // the background's pixel as filling a rectangle with it gives
  std::array<std::unique_ptr<Stamps>, 256> stamps_;
  std::vector<QRgb> pixels_;
  Proof proof_ = Proof::Untried;
  // The picture being put together: a picture of its own, or the window's pixels for area_.
  QRect area_;
  QImage picture_;
  bool onWindow_ = false;
  std::vector<int> inkBottom_;    // by column: the lowest row a glyph put so far has pixels in
  std::unique_ptr<QPainter> qt_;  // on the picture, for glyphs whose pixels meet another's
  QGlyphRun run_;
};

}  // namespace kestrava::ui
