// The timeline's lanes over time: the velocity trace, the signal rows, the stop and fault marks,
// and the gaps in the recording left blank.

#include <algorithm>
#include <cmath>

#include "decode/timeline_paint.h"

namespace kestrava::decode::timeline {
namespace {

// What one pixel column [from, to) of the axis holds, summed over the bins it covers (each in
// the share it overlaps).
struct Column {
  double high = 0;
  double known = 0;
  double stops = 0;
  double faults = 0;
  double speedKnown = 0;
  double topFpm = 0;
};

// Cell index kDecodedCells selects the velocity and marks instead of a signal. Each bin is
// weighted by the part of it inside [from, to): with start 0, width 2, from 3 and to 4, bin 1
// gives 0.5, and bin 2 begins at 4, which ends the loop.
Column column(const TimelineBins& bins, std::size_t cell, double from, double to) {
  Column c;
  const double width = bins.binWidth();
  const auto first = static_cast<std::size_t>(std::max(0.0, (from - bins.start()) / width));
  for (std::size_t b = first; b < TimelineBins::kBins; ++b) {
    const double begin = bins.start() + static_cast<double>(b) * width;
    if (begin >= to) break;
    const double share = (std::min(to, begin + width) - std::max(from, begin)) / width;
    if (share <= 0) continue;
    if (cell < diag::kDecodedCells) {
      c.high += bins.high(cell)[b] * share;
      c.known += bins.known(cell)[b] * share;
    } else {
      c.speedKnown += bins.velocityKnown()[b] * share;
      // The top is the plain maximum over bins with any known velocity, so a peak in a sliver
      // still shows.
      if (bins.velocityKnown()[b] > 0) c.topFpm = std::max<double>(c.topFpm, bins.velocityTop()[b]);
      // A mark counts only in the pixel column holding its bin's centre, so a bin wider than a
      // column draws it once.
      if (begin + width / 2 >= from && begin + width / 2 < to) {  // marks by bin centre
        c.stops += bins.stops()[b];
        c.faults += bins.faults()[b];
      }
    }
  }
  return c;
}

// The velocity lane's top: a round number of feet per minute at or above the highest reading.
int laneTop(int topFpm) {
  for (const int top : {50, 100, 200, 300, 400, 500, 600, 800, 1000}) {
    if (topFpm <= top) return top;
  }
  // Above 1000, the highest reading itself is the top.
  return topFpm;
}

void rightAligned(QPainter& p, const Canvas& c, const QString& words, double y) {
  p.drawText(QPointF(kLeft - 8 - c.metrics.horizontalAdvance(words), y), words);
}

// A gap's length for the eye: "10 min 0 s", "2 h 5 min".
QString roughly(std::int64_t ms) {
  const std::int64_t s = ms / 1000;
  // 7 500 000 ms gives "2 h 5 min"; 600 000 ms gives "10 min 0 s".
  if (s >= 3600) return QString("%1 h %2 min").arg(s / 3600).arg(s / 60 % 60);
  return QString("%1 min %2 s").arg(s / 60).arg(s % 60);
}

}  // namespace

void drawVelocityLane(QPainter& p, const Canvas& c) {
  const int bottom = kVelocityTop + kVelocityHeight;
  const int top = laneTop(c.d.topFpm);
  // 0 fpm sits on the lane bottom and the top 4 pixels below the lane's upper edge.
  auto y = [&](double fpm) { return bottom - fpm / top * (kVelocityHeight - 4); };
  p.setPen(kTick);
  p.drawLine(QPointF(kLeft, y(top)), QPointF(kLeft + c.plotWidth, y(top)));
  p.drawLine(QPointF(kLeft, y(top / 2.0)), QPointF(kLeft + c.plotWidth, y(top / 2.0)));
  p.setPen(Qt::black);
  rightAligned(p, c, "velocity", kVelocityTop + 24);
  rightAligned(p, c, "ft/min", kVelocityTop + 38);
  for (const int fpm : {0, top / 2, top}) {
    const QString label = QString::number(fpm);
    p.drawText(QPointF(kLeft + c.plotWidth + 3, y(fpm) + 4), label);
  }
  p.setPen(kLow);
  p.drawLine(QPointF(kLeft, bottom), QPointF(kLeft + c.plotWidth, bottom));
  if (!c.d.bins) return;
  for (int px = 0; px < c.plotWidth; ++px) {
    const Column v = column(*c.d.bins, diag::kDecodedCells, c.axisAt(px), c.axisAt(px + 1));
    // Columns without any known velocity, such as gaps, stay empty.
    if (v.speedKnown <= 0) continue;
    const double edge = y(v.topFpm);
    p.fillRect(QRectF(kLeft + px, edge, 1, bottom - edge), kSpeedFill);
    p.fillRect(QRectF(kLeft + px, edge - 1, 1, 2), kSpeed);
  }
}

void drawSignalRows(QPainter& p, const Canvas& c) {
  const TimelineData& d = c.d;
  QColor mixed = kHigh;
  mixed.setAlpha(110);
  QColor faint = kStop;
  faint.setAlpha(60);
  const int stopRow = c.rowsBottom - 2 * kRow;
  const int faultRow = c.rowsBottom - kRow;
  p.setPen(Qt::black);
  for (std::size_t r = 0; r < d.rows.size(); ++r) {
    const int top = kTop + static_cast<int>(r) * kRow;
    if (r % 2 == 0) p.fillRect(QRectF(kLeft, top, c.plotWidth, kRow), kStripe);
    rightAligned(p, c, text(d.rows[r].name), top + 13);
  }
  // With no bins the loop does not run, leaving only labels and stripes.
  for (int px = 0; px < c.plotWidth && d.bins; ++px) {
    const Column marks = column(*d.bins, diag::kDecodedCells, c.axisAt(px), c.axisAt(px + 1));
    if (marks.stops > 0) {
      // A stop draws a faint band from the velocity lane down to the stop row, plus a triangle
      // there.
      p.fillRect(QRectF(kLeft + px, kVelocityTop, 1, stopRow - kVelocityTop), faint);
      triangle(p, kLeft + px + 0.5, stopRow + 5);
    }
    if (marks.faults > 0) diamond(p, kLeft + px + 0.5, faultRow + 4);
    for (std::size_t r = 0; r < d.rows.size(); ++r) {
      const int top = kTop + static_cast<int>(r) * kRow;
      const Column s = column(*d.bins, d.rows[r].cell, c.axisAt(px), c.axisAt(px + 1));
      if (s.known <= 0) continue;
      // The share of known time that was high: high 3 and known 4 give 0.75, which draws both the
      // low line and the lighter band.
      const double high = s.high / s.known;
      // All high: a band; all low: a line; both within the pixel: a lighter band over the line.
      if (high < 0.999) p.fillRect(QRectF(kLeft + px, top + kRow - 4, 1, 1.5), kLow);
      if (high > 0.001)
        p.fillRect(QRectF(kLeft + px, top + 3, 1, kBand), high < 0.999 ? mixed : kHigh);
    }
  }
  p.setPen(Qt::black);
  rightAligned(p, c, "stops", stopRow + 13);
  rightAligned(p, c, "faults", faultRow + 13);
}

void drawGaps(QPainter& p, const Canvas& c) {
  if (!c.d.timeAxis) return;
  for (const Gap& gap : c.d.span.gaps) {
    const double from = std::max<double>(kLeft, c.x(static_cast<double>(gap.fromMs)));
    const double to = std::min<double>(kLeft + c.plotWidth, c.x(static_cast<double>(gap.toMs)));
    // After clamping to the plot, a gap wholly outside it has nothing to draw.
    if (to <= from) continue;
    const QRectF blank(from, kVelocityTop, to - from, c.rowsBottom - kVelocityTop);
    // Painted after the lanes and rows, the white blank covers whatever they drew across the gap.
    p.fillRect(blank, Qt::white);
    p.setPen(QPen(kGapEdge, 1, Qt::DashLine));
    p.drawLine(QPointF(from, blank.top()), QPointF(from, blank.bottom()));
    p.drawLine(QPointF(to, blank.top()), QPointF(to, blank.bottom()));
    const QString words = "no recording, " + roughly(gap.toMs - gap.fromMs);
    p.setPen(kGapEdge);
    // The label is drawn only if it fits with 8 pixels to spare.
    if (c.metrics.horizontalAdvance(words) + 8 < to - from) {
      p.drawText(QRectF(from, kVelocityTop, to - from, kVelocityHeight), Qt::AlignCenter, words);
    }
  }
}

}  // namespace kestrava::decode::timeline
