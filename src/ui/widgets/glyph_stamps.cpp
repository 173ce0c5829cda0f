#include "ui/widgets/glyph_stamps.h"

#include <QtMath>
#include <algorithm>
#include <climits>
#include <cstring>

namespace kestrava::ui {

namespace {

QRgb groundOf(const QColor& base) {
  QImage one(1, 1, QImage::Format_RGB32);
  QPainter p(&one);
  p.fillRect(QRect(0, 0, 1, 1), base);
  p.end();
  return one.pixel(0, 0);
}

}  // namespace

GlyphStamps::GlyphStamps(const GlyphTable& font, const QColor& text, const QColor& base)
    : font_(font),
      text_(text),
      base_(base),
      ground_(groundOf(base)),
      qt_(std::make_unique<QPainter>()) {
  run_.setRawFont(font.font());
}

// A character drawn alone at a fraction of a pixel past a whole one, once in black on white to
// see the faintest pixel it touches and once in the box's colours for the pixels themselves.
const GlyphStamps::Stamp& GlyphStamps::stamp(unsigned char c, int fraction) {
  std::unique_ptr<Stamps>& row = stamps_[c];
  if (!row) row = std::make_unique<Stamps>();
  Stamp& s = (*row)[static_cast<std::size_t>(fraction)];
  if (s.ready) return s;
  s.ready = true;
  ++drawn_;
  const quint32 glyph = font_.glyph(static_cast<char>(c));
  const QRectF bounds = font_.font().boundingRect(glyph);
  const int pad = 4 + qCeil(font_.font().pixelSize() / 4);
  const int left = qFloor(bounds.left()) - pad;
  const int top = qFloor(bounds.top()) - pad;
  const int width = qCeil(bounds.right()) + pad + 1 - left;
  const int height = qCeil(bounds.bottom()) + pad - top;
  if (width > 1024 || height > 1024 || pixels_.size() > (1u << 30)) {
    s.byQt = true;
    return s;
  }
  run_.setGlyphIndexes({glyph});
  run_.setPositions({QPointF(0, 0)});
  const QPointF origin(-left + fraction / qreal(kFractions), -top);
  auto draw = [&](const QColor& ink, QRgb ground) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(ground);
    QPainter p(&image);
    p.setPen(ink);
    p.drawGlyphRun(origin, run_);
    return image;
  };
  const QImage marks = draw(Qt::black, qRgb(255, 255, 255));
  const QImage shown = draw(text_, ground_);
  int x0 = width, y0 = height, x1 = -1, y1 = -1;
  for (int y = 0; y < height; ++y) {
    const auto* mark = reinterpret_cast<const QRgb*>(marks.constScanLine(y));
    const auto* pixel = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      if (mark[x] == qRgb(255, 255, 255) && pixel[x] == ground_) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return s;  // no pixels: a space
  if (x0 == 0 || y0 == 0 || x1 == width - 1 || y1 == height - 1) {
    s.byQt = true;  // it reaches past what its outline promised
    return s;
  }
  s.dx = static_cast<qint16>(x0 + left);
  s.dy = static_cast<qint16>(y0 + top);
  s.width = static_cast<qint16>(x1 - x0 + 1);
  s.height = static_cast<qint16>(y1 - y0 + 1);
  s.at = static_cast<quint32>(pixels_.size());
  for (int y = y0; y <= y1; ++y) {
    const auto* pixel = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
    pixels_.insert(pixels_.end(), pixel + x0, pixel + x1 + 1);
  }
  return s;
}

void GlyphStamps::begin(QRect area) {
  area_ = area;
  if (picture_.size() != area.size()) picture_ = QImage(area.size(), QImage::Format_RGB32);
  picture_.fill(ground_);
  inkBottom_.assign(static_cast<std::size_t>(std::max(0, area.width())), INT_MIN);
}

void GlyphStamps::put(std::string_view line, qreal x, int baseline) {
  if (!font_.valid() || area_.isEmpty()) return;
  const int y = baseline - area_.top();
  const int columns = area_.width();
  const int rows = area_.height();
  auto* const bits = reinterpret_cast<QRgb*>(picture_.bits());
  const auto stride = static_cast<std::size_t>(picture_.bytesPerLine() / 4);
  qreal at = x - area_.left();
  for (const char ch : line) {
    if (ch == '\r') continue;
    const auto c = static_cast<unsigned char>(ch);
    const qreal here = at;
    at += font_.advance(ch);
    const int fixed = qRound(here * kFractions);
    const int fraction = ((fixed % kFractions) + kFractions) % kFractions;
    const int whole = (fixed - fraction) / kFractions;
    const Stamp& s = stamp(c, fraction);
    if (s.byQt) {
      drawByQt(c, here, y);
      std::fill(inkBottom_.begin(), inkBottom_.end(), INT_MAX);
      continue;
    }
    if (s.width == 0) continue;
    const int left = whole + s.dx;
    const int top = y + s.dy;
    const int from = std::max(0, left);
    const int to = std::min(columns, left + s.width);
    if (from >= to || top >= rows || top + s.height <= 0) continue;
    const auto ink = inkBottom_.begin();
    if (std::any_of(ink + from, ink + to, [top](int bottom) { return bottom > top; })) {
      drawByQt(c, here, y);
    } else {
      const int first = std::max(0, top);
      const int last = std::min(rows, top + s.height);
      const std::size_t bytes = static_cast<std::size_t>(to - from) * sizeof(QRgb);
      for (int row = first; row < last; ++row) {
        const QRgb* source =
            pixels_.data() + s.at + static_cast<std::size_t>((row - top) * s.width + (from - left));
        std::memcpy(bits + static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(from),
                    source, bytes);
      }
    }
    std::for_each(ink + from, ink + to,
                  [&](int& bottom) { bottom = std::max(bottom, top + s.height); });
  }
}

// Qt blends the glyph into the picture as it stands, as drawing it in a run would.
void GlyphStamps::drawByQt(unsigned char c, qreal x, int baseline) {
  if (!qt_->isActive()) {
    qt_->begin(&picture_);
    qt_->setPen(text_);
  }
  run_.setGlyphIndexes({font_.glyph(static_cast<char>(c))});
  run_.setPositions({QPointF(0, 0)});
  qt_->drawGlyphRun(QPointF(x, baseline), run_);
}

void GlyphStamps::end(QPainter& p) {
  if (qt_->isActive()) qt_->end();
  if (!area_.isEmpty()) p.drawImage(area_.topLeft(), picture_);
}

}  // namespace kestrava::ui
