// The words around the timeline's lanes: the heading, the time axis and the legend.

#include <cmath>

#include "decode/readings.h"
#include "decode/summary.h"
#include "decode/timeline_paint.h"

namespace kestrava::decode::timeline {
namespace {

// Axis ticks: a round step that gives about one tick per 110 pixels.
double tickStep(const TimelineData& d, int plotWidth) {
  // The span is at least 1, so a visit whose start equals its end still gets a positive step.
  // plotWidth / 110 is kept at 1 or more, so a narrow plot never divides by zero.
  const double span = std::max(d.end - d.start, 1.0);
  // Example: a 1486-pixel plot wants 13 ticks. A 10-minute span of 600000 ms then wants 46154 ms
  // per tick.
  const double wanted = span / std::max(plotWidth / 110, 1);
  if (d.timeAxis) {
    // These steps are in milliseconds, from one second up to one day, and the first one at least
    // as large as wanted is returned. The example above gets 60000, a tick each minute.
    for (const double step : {1e3, 2e3, 5e3, 1e4, 15e3, 3e4, 6e4, 12e4, 3e5, 6e5, 9e5, 18e5, 36e5,
                              72e5, 108e5, 216e5, 432e5, 864e5}) {
      if (step >= wanted) return step;
    }
    // Beyond a day, whole days are used: a wanted step of 1.5 days gives 2 days.
    return std::ceil(wanted / 864e5) * 864e5;
  }
  // On the frame axis the step is a power of ten times 1, 2, 5 or 10: a wanted step of 37 gives
  // power 10 and a step of 50. A wanted step below 1 counts as 1, so the step is never under one
  // frame.
  const double power = std::pow(10.0, std::floor(std::log10(std::max(wanted, 1.0))));
  for (const double m : {1.0, 2.0, 5.0, 10.0}) {
    if (m * power >= wanted) return m * power;
  }
  return 10 * power;
}

// The singular word is used only for exactly 1, so 0 reads "0 stops".
QString plural(std::uint64_t n, const char* one, const char* many) {
  return QString("%1 %2").arg(n).arg(n == 1 ? one : many);
}

}  // namespace

// The heading takes two lines, at baselines 22 and 42, above the velocity lane that starts at 64.
void drawHeading(QPainter& p, const Canvas& c) {
  const TimelineData& d = c.d;
  p.setFont(c.bold);
  p.setPen(Qt::black);
  p.drawText(kLeft, 22, "Visit timeline: " + text(d.file));
  p.setFont(c.font);
  // The zone is named from the visit's first arrival time. With no time at all, the line says the
  // span is unknown.
  QString line = d.span.first ? "Time span (" + text(c.shown.zone(*d.span.first)) +
                                    "): " + text(spanText(d.span, c.shown))
                              : QString("Time span: unknown (no arrival times)");
  // This note is added only when some times exist; with none, the "unknown" wording already tells
  // it.
  if (!d.timeAxis && d.span.first) line += ", drawn by frame number (some frames have no time)";
  line += ", " + plural(d.frames, "frame", "frames") + ", " + plural(d.stops, "stop", "stops") +
          ", " + plural(d.faultCount, "fault reading", "fault readings") + ", " +
          plural(d.noFault, "reading", "readings") + " of no active fault";
  // Gaps are mentioned only when there are any.
  if (!d.span.gaps.empty()) {
    line += ", " + plural(d.span.gaps.size(), "gap", "gaps") + " in the recording";
  }
  p.drawText(kLeft, 42, line);
}

void drawAxis(QPainter& p, const Canvas& c) {
  const TimelineData& d = c.d;
  const double step = tickStep(d, c.plotWidth);
  // Round times of the clock shown: the ticks follow its offset at the visit's start.
  const double offset =
      d.timeAxis ? c.shown.offsetMinutes(static_cast<std::int64_t>(d.start)) * 60'000.0 : 0;
  // Ticks start at the first round value at or after start and stop before end. On the frame axis
  // the offset is 0, so ticks are plain multiples of the step.
  for (double at = std::ceil((d.start + offset) / step) * step - offset; at < d.end; at += step) {
    p.setPen(kTick);
    // A light grid line runs from the velocity lane's top down to the axis, then a 5-pixel black
    // tick is drawn below the axis.
    p.drawLine(QPointF(c.x(at), kVelocityTop), QPointF(c.x(at), c.axis));
    p.setPen(Qt::black);
    p.drawLine(QPointF(c.x(at), c.axis), QPointF(c.x(at), c.axis + 5));
    // Labels show seconds only when the step is shorter than a minute (6e4 ms).
    const QString label = d.timeAxis
                              ? text(c.shown.clock(static_cast<std::int64_t>(at), step < 6e4))
                              : QString::number(static_cast<long long>(at));
    // Each label is centred on its tick by half its width.
    p.drawText(QPointF(c.x(at) - c.metrics.horizontalAdvance(label) / 2.0, c.axis + 18), label);
  }
  p.drawLine(QPointF(kLeft, c.axis), QPointF(kLeft + c.plotWidth, c.axis));
  // Below the labels, the axis unit is written: the zone name, or "frame".
  p.drawText(kLeft, c.axis + 36,
             d.timeAxis ? text(c.shown.zone(static_cast<std::int64_t>(d.start))) : "frame");
}

void drawLegend(QPainter& p, const Canvas& c) {
  const TimelineData& d = c.d;
  // The "both" swatch is the high colour at alpha 110, standing for pixels that hold high and low
  // values.
  QColor mixed = kHigh;
  mixed.setAlpha(110);
  p.setPen(Qt::black);
  int y = c.legend;
  // The first legend line puts its swatches at fixed x positions from kLeft. Each later line moves
  // down by kLine + 4.
  p.fillRect(QRectF(kLeft, y - 10, 18, 10), kHigh);
  p.drawText(kLeft + 24, y, "high (1)");
  p.fillRect(QRectF(kLeft + 100, y - 3, 18, 1.5), kLow);
  p.drawText(kLeft + 124, y, "low (0 or anything else)");
  p.fillRect(QRectF(kLeft + 300, y - 10, 18, 10), mixed);
  p.drawText(kLeft + 324, y, "both within one pixel");
  triangle(p, kLeft + 480, y - 9);
  p.drawText(kLeft + 492, y, "stop (the velocity reading changed to \"  0\")");
  diamond(p, kLeft + 780, y - 10);
  p.drawText(kLeft + 792, y,
             "first appearance of a fault reading (flt0; \"" + text(std::string(kNoActiveFault)) +
                 "\" is none)");
  y += kLine + 4;
  p.fillRect(QRectF(kLeft, y - 8, 18, 8), kSpeedFill);
  p.fillRect(QRectF(kLeft, y - 9, 18, 1.5), kSpeed);
  p.drawText(kLeft + 24, y, "velocity reading, feet per minute");
  p.setPen(QPen(kGapEdge, 1, Qt::DashLine));
  p.drawRect(QRectF(kLeft + 300, y - 10, 18, 10));
  p.setPen(Qt::black);
  p.drawText(kLeft + 324, y,
             QString("gap in the recording: nothing arrived for over %1 s, nothing known")
                 .arg(kGapMs / 1000));
  y += kLine + 4;
  // Each never-changed line gets its own row beside the label. With none, "none" is written and y
  // still advances one row (below), so the fault list starts lower.
  p.drawText(kLeft, y, kNeverChanged);
  const int constantsLeft = kLeft + c.metrics.horizontalAdvance(kNeverChanged);
  if (c.constantLines.isEmpty()) p.drawText(constantsLeft, y, "none");
  for (const QString& line : c.constantLines) {
    p.drawText(constantsLeft, y, line);
    y += kLine;
  }
  if (c.constantLines.isEmpty()) y += kLine;
  // Each first fault appearance is listed with its time stamp, or with "before frame N" where the
  // position is rounded up: 41.5 reads "before frame 42".
  for (const TimelineData::Fault& fault : d.firstFaults) {
    const QString when = d.timeAxis ? text(c.shown.stamp(static_cast<std::int64_t>(fault.at)))
                                    : QString("before frame %1").arg(std::ceil(fault.at));
    diamond(p, kLeft + 5, y - 10);
    // Trailing blanks are trimmed. For an all-blank reading, find_last_not_of returns npos, npos +
    // 1 wraps to 0, and the text shown is empty.
    const std::string shownText = fault.text.substr(0, fault.text.find_last_not_of(' ') + 1);
    p.drawText(kLeft + 16, y, when + "  " + text(printable(shownText)));
    y += kLine;
  }
  // Readings beyond the first appearances are counted but not listed: 7 fault readings with 3
  // first appearances gives "and 4 more".
  if (d.faultCount > d.firstFaults.size()) {
    p.drawText(kLeft + 16, y,
               QString("and %1 more (kestrava-decode --summary lists them all)")
                   .arg(d.faultCount - d.firstFaults.size()));
  }
}

}  // namespace kestrava::decode::timeline
