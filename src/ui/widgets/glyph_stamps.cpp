#include "ui/widgets/glyph_stamps.h"

#include <QPaintEngine>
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
  const quint32 glyph = font_.glyph(static_cast<char>(c));
  const QRectF bounds = font_.font().boundingRect(glyph);
  const int pad = 4 + qCeil(font_.font().pixelSize() / 4);
  const int left = qFloor(bounds.left()) - pad;
  const int top = qFloor(bounds.top()) - pad;
  const int width = qCeil(bounds.right()) + pad + 1 - left;
  const int height = qCeil(bounds.bottom()) + pad - top;
  if (width > 1024 || height > 1024 || pixels_.size() > kMaxPixels) {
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
  // A glyph looks the same at neighbouring positions more often than not: such stamps share
  // their pixels.
  const auto size = static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height);
  for (const Stamp& other : *row) {
    if (&other == &s || !other.ready || other.byQt || other.dx != s.dx || other.dy != s.dy ||
        other.width != s.width || other.height != s.height) {
      continue;
    }
    if (std::equal(pixels_.begin() + other.at, pixels_.begin() + other.at + size,
                   pixels_.begin() + s.at)) {
      pixels_.resize(s.at);
      s.at = other.at;
      break;
    }
  }
  return s;
}

const QImage* GlyphStamps::windowImage(const QPainter& p) {
  const QPaintDevice* device = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
  if (device == nullptr || device->devType() != QInternal::Image) return nullptr;
  return static_cast<const QImage*>(device);
}

GlyphStamps::Proof GlyphStamps::prove(QPainter& p, QRect area, const QRegion& exposed,
                                      int lineHeight, int ascent) {
  if (proof_ != Proof::Untried || !font_.valid()) return proof_;
  // Round and straight strokes, a descender, and a capital that reaches into its neighbours.
  static constexpr std::string_view kSample = "AWg0@sV";
  const QRect sample(area.topLeft(), QSize(qCeil(font_.width(kSample)), lineHeight));
  const QImage* window = windowImage(p);
  const QRect there = p.deviceTransform().mapRect(sample);
  if (window == nullptr || !area.contains(sample) || (exposed & sample) != QRegion(sample) ||
      !window->rect().contains(there)) {
    return proof_;
  }
  p.fillRect(sample, base_);
  p.setPen(text_);
  GlyphLine(font_, kSample).draw(p, QPointF(sample.left(), sample.top() + ascent));
  const QImage drawn = window->copy(there).convertToFormat(QImage::Format_RGB32);
  begin(sample);
  put(kSample, sample.left(), sample.top() + ascent);
  if (qt_->isActive()) qt_->end();
  proof_ = picture_ == drawn ? Proof::Same : Proof::Differs;
  return proof_;
}

void GlyphStamps::begin(QRect area) {
  if (onWindow_ || picture_.size() != area.size()) {
    picture_ = QImage(area.size(), QImage::Format_RGB32);
  }
  onWindow_ = false;
  clear(area);
}

// Copying the finished picture into the window was a tenth of the work of showing fast text.
bool GlyphStamps::beginOnWindow(QPainter& p, QRect area, const QRegion& exposed) {
  const QImage* window = windowImage(p);
  const QTransform& t = p.deviceTransform();
  if (window == nullptr || area.isEmpty() || p.hasClipping() ||
      !takesStampPixels(window->format()) || exposed != QRegion(area) ||
      t.type() > QTransform::TxTranslate) {
    return false;
  }
  const QRect there = area.translated(qRound(t.dx()), qRound(t.dy()));
  // Where the painter may paint; empty where it may paint anywhere.
  const QRegion allowed = p.paintEngine()->systemClip();
  if (!window->rect().contains(there) ||
      (!allowed.isEmpty() && (allowed & there) != QRegion(there))) {
    return false;
  }
  // The painter's own pixels, which it paints into as well.
  const qsizetype stride = window->bytesPerLine();
  auto* bits = const_cast<uchar*>(window->constBits()) + there.y() * stride + there.x() * 4;
  picture_ = QImage(bits, there.width(), there.height(), stride, window->format());
  onWindow_ = true;
  clear(area);
  return true;
}

void GlyphStamps::clear(QRect area) {
  area_ = area;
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
  // How far a glyph's pixels may reach past its advance, and past its origin to the left.
  const qreal reach = 2 * font_.font().pixelSize() + 8;
  for (const char ch : line) {
    if (ch == '\r') continue;
    const auto c = static_cast<unsigned char>(ch);
    const qreal here = at;
    at += font_.advance(ch);
    if (here > columns + reach) break;
    if (at + reach < 0) continue;
    // Exact: the origin is a whole pixel and every advance a whole number of sixty-fourths.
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
  if (onWindow_) {
    picture_ = QImage();  // the window's pixels are the window's again
    onWindow_ = false;
  } else if (!area_.isEmpty()) {
    p.drawImage(area_.topLeft(), picture_);
  }
}

}  // namespace kestrava::ui
