#include "ui/status_strip.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QStringList>
#include <algorithm>

#include "ui/qt_convert.h"

namespace kestrava::ui {
namespace {

constexpr int kMarginPx = 4;
constexpr std::int64_t kSoonestMs = 10;  // a change due sooner is shown after this long
// How late an age may be shown when no frame of the window brings it: a second's count is
// still right to the second it names, and a busy window's frames show it well before.
constexpr std::int64_t kLateMs = 500;
const QString kSeparator = QStringLiteral("   \u00b7   ");
// Piece widths and cut pieces kept for the present font: the sections a strip shows, and a
// minute's ages.
constexpr qsizetype kMaxKept = 128;

// A screen reader finds the strip as a status bar and reads its line (its accessible name).
QAccessibleInterface* stripAccess(const QString& className, QObject* object) {
  if (className != QLatin1String(StatusStripView::staticMetaObject.className())) return nullptr;
  if (!object || !object->isWidgetType()) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StatusBar);
}

}  // namespace

StatusStripView::StatusStripView(CoreLink& link, form::StatusStrip& strip, QWidget* parent)
    : QFrame(parent), link_(link), strip_(strip) {
  static const bool accessible = (QAccessible::installFactory(stripAccess), true);
  (void)accessible;
  setObjectName("statusStrip");
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  // Opaque: a new age repaints the strip alone, not the window behind it.
  setAutoFillBackground(true);
  setContentsMargins(kMarginPx, 0, kMarginPx, 0);
  // A long line ends in "..." at the right edge (the tooltip holds all of it) instead of
  // widening the window beyond its design.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  setAccessibleDescription(tr("State of the serial link"));
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &StatusStripView::render);
  link_.listen(strip_.changed, [this] { render(); });
  render();
}

void StatusStripView::render() {
  if (link_.detached()) {
    timer_.stop();
    return;
  }
  const std::int64_t now = link_.app().nowMs();
  QStringList sections;
  for (const std::string& s : strip_.sections(now)) sections << fromSystemText(s);
  const QString shown = sections.join(kSeparator);
  if (shown != full_) {
    full_ = shown;
    sections_ = sections;
    fit();
    setToolTip(shown);
    setAccessibleName(tr("Link status: %1").arg(sections.join(QStringLiteral(", "))));
  }
  const std::int64_t next = strip_.msUntilChange(now);
  if (next < 0 || !isVisible()) {
    dueMs_ = -1;
    timer_.stop();
  } else {
    dueMs_ = now + next;
    timer_.start(static_cast<int>(std::max(next + kLateMs, kSoonestMs)));
  }
}

void StatusStripView::frameShown() {
  if (dueMs_ >= 0 && !link_.detached() && link_.app().nowMs() >= dueMs_) render();
}

qreal StatusStripView::widthOf(const QString& text) {
  if (const auto kept = widths_.constFind(text); kept != widths_.cend()) return *kept;
  if (widths_.size() >= kMaxKept) widths_.clear();
  // Unrounded, so that the sections add up to the width of the line they make.
  const qreal width = QFontMetricsF(font()).horizontalAdvance(text);
  widths_.insert(text, width);
  return width;
}

QString StatusStripView::elided(const QString& text, int room) {
  const std::pair<QString, int> key(text, room);
  if (const auto kept = elided_.constFind(key); kept != elided_.cend()) return *kept;
  if (elided_.size() >= kMaxKept) elided_.clear();
  const QString cut = fontMetrics().elidedText(text, Qt::ElideRight, room);
  elided_.insert(key, cut);
  return cut;
}

void StatusStripView::fit() {
  // Section by section, each (after the first) led by its separator; only a section not seen
  // before is measured, and an age that changes repaints from its section on.
  std::vector<Piece> laid;
  qreal x = 0;
  for (qsizetype i = 0; i < sections_.size(); ++i) {
    QString text = i == 0 ? sections_[i] : kSeparator + sections_[i];
    const qreal width = widthOf(text);
    laid.push_back({std::move(text), x, width, {}});
    x += width;
  }
  const int room = contentsRect().width();
  if (!laid.empty() && x > room) {
    // The pieces that fit, then as much of the next as fits followed by "...". Where not even
    // "..." fits after the last whole piece, that piece and the next are cut as one.
    std::size_t cut = 0;
    while (laid[cut].x + laid[cut].width <= room) ++cut;
    QString rest = laid[cut].text;
    for (;;) {
      const int fits = std::max(0, static_cast<int>(room - laid[cut].x));
      laid[cut].text = elided(rest, fits);
      if (!laid[cut].text.isEmpty() || cut == 0) break;
      --cut;
      rest.prepend(laid[cut].text);
    }
    laid.resize(cut + 1);
    laid[cut].width = widthOf(laid[cut].text);
  }
  std::size_t same = 0;
  while (same < laid.size() && same < pieces_.size() && laid[same].text == pieces_[same].text) {
    ++same;
  }
  if (same == laid.size() && same == pieces_.size()) return;
  const qreal from = same < laid.size() ? laid[same].x : pieces_[same].x;
  for (std::size_t i = 0; i < laid.size(); ++i) {
    if (i < pieces_.size() && laid[i].text == pieces_[i].text) {
      laid[i].glyphs = pieces_[i].glyphs;
    } else {
      laid[i].glyphs.setText(laid[i].text);
      laid[i].glyphs.setTextFormat(Qt::PlainText);
    }
  }
  pieces_ = std::move(laid);
  shown_.clear();
  for (const Piece& piece : pieces_) shown_ += piece.text;
  update(contentsRect().adjusted(static_cast<int>(from), 0, 0, 0));
}

void StatusStripView::refit() {
  widths_.clear();
  elided_.clear();
  pieces_.clear();
  fit();
  update();
}

QSize StatusStripView::sizeHint() const {
  const QMargins m = contentsMargins();
  return {fontMetrics().horizontalAdvance(shown_) + m.left() + m.right(),
          fontMetrics().height() + m.top() + m.bottom()};
}

void StatusStripView::paintEvent(QPaintEvent* event) {
  const QRect room = contentsRect();
  // A new age repaints inside the frame, which stays as it was.
  if (!room.contains(event->rect())) QFrame::paintEvent(event);
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.setClipRect(room);
  const QFontMetrics metrics = fontMetrics();
  const int baseline = room.top() + (room.height() - metrics.height()) / 2 + metrics.ascent();
  const QRect dirty = event->rect();
  for (const Piece& piece : pieces_) {
    const qreal left = room.left() + piece.x;
    if (left > dirty.right() + 1) break;
    if (left + piece.width < dirty.left()) continue;
    painter.drawStaticText(QPointF(left, baseline - metrics.ascent()), piece.glyphs);
  }
}

void StatusStripView::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  fit();
}

void StatusStripView::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  if (event->type() == QEvent::FontChange) refit();
}

void StatusStripView::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  render();
}

void StatusStripView::hideEvent(QHideEvent* event) {
  QFrame::hideEvent(event);
  timer_.stop();
}

}  // namespace kestrava::ui
