#include "ui/status_strip.h"

#include <QAccessible>
#include <QAccessibleWidget>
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
  const QString shown = sections.join(QStringLiteral("   \u00b7   "));
  if (shown != full_) {
    full_ = shown;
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

void StatusStripView::fit() {
  // The whole line when it fits, else as much as fits followed by "...".
  const QString fitted = fontMetrics().elidedText(full_, Qt::ElideRight, contentsRect().width());
  if (fitted == shown_) return;
  shown_ = fitted;
  update(contentsRect());
}

QSize StatusStripView::sizeHint() const {
  const QMargins m = contentsMargins();
  return {fontMetrics().horizontalAdvance(shown_) + m.left() + m.right(),
          fontMetrics().height() + m.top() + m.bottom()};
}

void StatusStripView::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown_);
}

void StatusStripView::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  fit();
}

void StatusStripView::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  if (event->type() == QEvent::FontChange) fit();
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
