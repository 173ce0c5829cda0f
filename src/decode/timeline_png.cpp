#include "decode/timeline_png.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>

#include "decode/iso_time.h"
#include "decode/summary.h"

namespace kestrava::decode {
namespace {

using timeline::kBand;
using timeline::kLeft;
using timeline::kRight;
using timeline::kRow;
using timeline::kTop;
constexpr int kLine = 16;  // a line of legend text
const QColor kHigh = QColor::fromRgb(timeline::kHighRgb);
const QColor kLow(80, 80, 80);
const QColor kStripe(242, 245, 250);
const QColor kTick(220, 220, 220);
const QColor kStop = QColor::fromRgb(timeline::kStopRgb);
const QColor kFault = QColor::fromRgb(timeline::kFaultRgb);

void ensureGuiApplication() {
  if (QGuiApplication::instance()) return;
  static int argc = 1;
  static char name[] = "kestrava-decode";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef _WIN32
  // Offscreen, Qt reads its fonts from one folder: Windows' own.
  if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR") && !qEnvironmentVariableIsEmpty("WINDIR")) {
    qputenv("QT_QPA_FONTDIR", qgetenv("WINDIR") + "\\Fonts");
  }
#endif
  // Qt's notes about the desktop it runs on (no runtime folder, fonts) are no concern of a
  // program that only draws a picture: standard error stays for the program's own lines.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
      std::fprintf(stderr, "kestrava-decode: %s\n", qPrintable(message));
    }
  });
  new QGuiApplication(argc, argv);  // lives as long as the process
}

QString text(const std::string& utf8) {
  return QString::fromStdString(utf8);
}

// Axis ticks: a round step that gives about one tick per 110 pixels.
double tickStep(const TimelineData& d, int plotWidth) {
  const double span = std::max(d.end - d.start, 1.0);
  const double wanted = span / std::max(plotWidth / 110, 1);
  if (d.timeAxis) {
    for (const double step : {1e3, 2e3, 5e3, 1e4, 15e3, 3e4, 6e4, 12e4, 3e5, 6e5, 9e5, 18e5, 36e5,
                              72e5, 108e5, 216e5, 432e5, 864e5}) {
      if (step >= wanted) return step;
    }
    return std::ceil(wanted / 864e5) * 864e5;
  }
  const double power = std::pow(10.0, std::floor(std::log10(std::max(wanted, 1.0))));
  for (const double m : {1.0, 2.0, 5.0, 10.0}) {
    if (m * power >= wanted) return m * power;
  }
  return 10 * power;
}

QString tickLabel(const TimelineData& d, double at, double step) {
  if (!d.timeAxis) return QString::number(static_cast<long long>(at));
  const std::string iso = isoUtc(static_cast<std::int64_t>(at));
  return text(iso.substr(11, step < 6e4 ? 8 : 5));
}

QString span(const TimelineData& d) {
  if (!d.timeAxis) return QString("frames 1 to %1 (no arrival times)").arg(d.frames);
  const auto ms = static_cast<long long>(d.last - d.start);
  return text(isoUtc(static_cast<std::int64_t>(d.start))) + " to " +
         text(isoUtc(static_cast<std::int64_t>(d.last))) +
         QString(" (%1 h %2 min %3 s)").arg(ms / 3600000).arg(ms / 60000 % 60).arg(ms / 1000 % 60);
}

// Words laid out in lines no wider than `width`.
QStringList wrap(const QStringList& words, const QFontMetrics& metrics, int width) {
  QStringList lines;
  QString line;
  for (const QString& word : words) {
    const QString longer = line.isEmpty() ? word : line + "   " + word;
    if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
      lines << line;
      line = word;
    } else {
      line = longer;
    }
  }
  if (!line.isEmpty()) lines << line;
  return lines;
}

void triangle(QPainter& p, double x, int y) {
  QPainterPath path;
  path.moveTo(x, y);
  path.lineTo(x - 5, y + 9);
  path.lineTo(x + 5, y + 9);
  path.closeSubpath();
  p.fillPath(path, kStop);
}

void diamond(QPainter& p, double x, int y) {
  QPainterPath path;
  path.moveTo(x, y);
  path.lineTo(x + 5, y + 5);
  path.lineTo(x, y + 10);
  path.lineTo(x - 5, y + 5);
  path.closeSubpath();
  p.fillPath(path, kFault);
}

// What one pixel column [from, to) of the axis holds, summed over the bins it covers (each in
// the share it overlaps).
struct Column {
  double high = 0;
  double known = 0;
  double stops = 0;
  double faults = 0;
};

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
    } else if (begin + width / 2 >= from && begin + width / 2 < to) {  // marks by bin centre
      c.stops += bins.stops()[b];
      c.faults += bins.faults()[b];
    }
  }
  return c;
}

}  // namespace

std::string writeTimeline(const TimelineData& d, const std::string& path, int width) {
  ensureGuiApplication();
  QFont font;
  font.setFamilies({"Liberation Sans", "Arial", "DejaVu Sans"});
  font.setPixelSize(12);
  QFont bold = font;
  bold.setBold(true);
  bold.setPixelSize(15);
  const QFontMetrics metrics(font);
  const int plotWidth = width - kLeft - kRight;
  const double domain = std::max(d.end - d.start, 1e-9);
  auto x = [&](double at) { return kLeft + (at - d.start) / domain * plotWidth; };
  auto axisAt = [&](int px) { return d.start + domain * px / plotWidth; };
  const QString constantsTitle = "Never changed: ";

  QStringList constants;
  for (const auto& [name, value] : d.constants) constants << text(name + "=" + printable(value));
  const QStringList constantLines =
      wrap(constants, metrics, plotWidth - metrics.horizontalAdvance(constantsTitle));
  const int faultLines =
      static_cast<int>(d.firstFaults.size()) + (d.faultCount > d.firstFaults.size() ? 1 : 0);
  const int rowsBottom = kTop + static_cast<int>(d.rows.size() + 2) * kRow;
  const int axis = rowsBottom + 4;
  const int legend = axis + 64;
  const int height =
      legend + (2 + std::max<int>(1, constantLines.size()) + faultLines) * kLine + 12;

  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setFont(bold);
  p.setPen(Qt::black);
  p.drawText(kLeft, 24, "Visit timeline: " + text(d.file));
  p.setFont(font);
  p.drawText(kLeft, 44,
             span(d) + QString(", %1 frames, %2 stops, %3 fault readings")
                           .arg(d.frames)
                           .arg(d.stops)
                           .arg(d.faultCount));

  const double step = tickStep(d, plotWidth);
  for (double at = std::ceil(d.start / step) * step; at < d.end; at += step) {
    p.setPen(kTick);
    p.drawLine(QPointF(x(at), kTop), QPointF(x(at), axis));
    p.setPen(Qt::black);
    p.drawLine(QPointF(x(at), axis), QPointF(x(at), axis + 5));
    const QString label = tickLabel(d, at, step);
    p.drawText(QPointF(x(at) - metrics.horizontalAdvance(label) / 2.0, axis + 18), label);
  }
  p.drawText(kLeft, axis + 36, d.timeAxis ? "UTC" : "frame");

  QColor mixed = kHigh;
  mixed.setAlpha(110);
  QColor faint = kStop;
  faint.setAlpha(60);
  const int stopRow = rowsBottom - 2 * kRow;
  const int faultRow = rowsBottom - kRow;
  for (std::size_t r = 0; r < d.rows.size(); ++r) {
    const int top = kTop + static_cast<int>(r) * kRow;
    if (r % 2 == 0) p.fillRect(QRectF(kLeft, top, plotWidth, kRow), kStripe);
    const QString name = text(d.rows[r].name);
    p.drawText(QPointF(kLeft - 8 - metrics.horizontalAdvance(name), top + 13), name);
  }
  for (int px = 0; px < plotWidth && d.bins; ++px) {
    const Column marks = column(*d.bins, diag::kDecodedCells, axisAt(px), axisAt(px + 1));
    if (marks.stops > 0) {
      p.fillRect(QRectF(kLeft + px, kTop, 1, stopRow - kTop), faint);
      triangle(p, kLeft + px + 0.5, stopRow + 5);
    }
    if (marks.faults > 0) diamond(p, kLeft + px + 0.5, faultRow + 4);
    for (std::size_t r = 0; r < d.rows.size(); ++r) {
      const int top = kTop + static_cast<int>(r) * kRow;
      const Column c = column(*d.bins, d.rows[r].cell, axisAt(px), axisAt(px + 1));
      if (c.known <= 0) continue;
      const double high = c.high / c.known;
      // All high: a band; all low: a line; both within the pixel: a lighter band over the line.
      if (high < 0.999) p.fillRect(QRectF(kLeft + px, top + kRow - 4, 1, 1.5), kLow);
      if (high > 0.001)
        p.fillRect(QRectF(kLeft + px, top + 3, 1, kBand), high < 0.999 ? mixed : kHigh);
    }
  }
  p.setPen(Qt::black);
  p.drawText(QPointF(kLeft - 8 - metrics.horizontalAdvance("stops"), stopRow + 13), "stops");
  p.drawText(QPointF(kLeft - 8 - metrics.horizontalAdvance("faults"), faultRow + 13), "faults");
  p.drawLine(QPointF(kLeft, axis), QPointF(kLeft + plotWidth, axis));

  int y = legend;
  p.fillRect(QRectF(kLeft, y - 10, 18, 10), kHigh);
  p.drawText(kLeft + 24, y, "high (1)");
  p.fillRect(QRectF(kLeft + 100, y - 3, 18, 1.5), kLow);
  p.drawText(kLeft + 124, y, "low (0 or anything else)");
  p.fillRect(QRectF(kLeft + 300, y - 10, 18, 10), mixed);
  p.drawText(kLeft + 324, y, "both within one pixel");
  triangle(p, kLeft + 480, y - 9);
  p.drawText(kLeft + 492, y, "stop (the velocity reading changed to \"  0\")");
  diamond(p, kLeft + 780, y - 10);
  p.drawText(kLeft + 792, y, "first appearance of a fault reading (flt0)");
  y += kLine + 4;
  p.drawText(kLeft, y, constantsTitle);
  const int constantsLeft = kLeft + metrics.horizontalAdvance(constantsTitle);
  if (constantLines.isEmpty()) p.drawText(constantsLeft, y, "none");
  for (const QString& line : constantLines) {
    p.drawText(constantsLeft, y, line);
    y += kLine;
  }
  if (constantLines.isEmpty()) y += kLine;
  for (const TimelineData::Fault& fault : d.firstFaults) {
    const QString when = d.timeAxis ? text(isoUtc(static_cast<std::int64_t>(fault.at)))
                                    : QString("before frame %1").arg(std::ceil(fault.at));
    diamond(p, kLeft + 5, y - 10);
    const std::string shown = fault.text.substr(0, fault.text.find_last_not_of(' ') + 1);
    p.drawText(kLeft + 16, y, when + "  " + text(printable(shown)));
    y += kLine;
  }
  if (d.faultCount > d.firstFaults.size()) {
    p.drawText(kLeft + 16, y,
               QString("and %1 more (kestrava-decode --summary lists them all)")
                   .arg(d.faultCount - d.firstFaults.size()));
  }
  p.end();
  if (!image.save(QString::fromStdString(path), "PNG")) return "cannot write " + path;
  return {};
}

}  // namespace kestrava::decode
