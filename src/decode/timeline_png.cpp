/*
 * Renders TimelineData to an image file with Qt. writeTimeline makes sure a GUI application
 * exists, since Qt needs one to lay out fonts and paint. It then works out a Canvas from the data
 * and paints each part onto a white image in a set order. The image is saved in the requested
 * format. An empty string means success; otherwise the writer's error text is returned. Canvas
 * fixes the plot width and all vertical positions from the number of rows, the wrapped constants
 * and the fault lines.
 */
#include "decode/timeline_png.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <cstdio>

#include "decode/summary.h"
#include "decode/timeline_paint.h"

namespace kestrava::decode {
namespace timeline {
namespace {

void ensureGuiApplication() {
  // An application the process already has is reused.
  if (QGuiApplication::instance()) return;
  // Static, because the application keeps referring to argc and argv while it lives.
  static int argc = 1;
  static char name[] = "kestrava-decode";
  static char* argv[] = {name, nullptr};
  // A platform the caller already set is left alone.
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
    // Only critical and fatal messages reach standard error; the rest are dropped.
    if (type == QtCriticalMsg || type == QtFatalMsg) {
      std::fprintf(stderr, "kestrava-decode: %s\n", qPrintable(message));
    }
  });
  new QGuiApplication(argc, argv);  // lives as long as the process
}

QFont sized(int pixels, bool bold) {
  QFont font;
  font.setFamilies({"Liberation Sans", "Arial", "DejaVu Sans"});
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// Words laid out in lines no wider than `width`.
QStringList wrap(const QStringList& words, const QFontMetrics& metrics, int width) {
  QStringList lines;
  QString line;
  for (const QString& word : words) {
    // Words are joined by three spaces; a word wider than `width` still gets a line of its own.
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

}  // namespace

Canvas::Canvas(const TimelineData& data, const TimeShown& shownAs, int width)
    : d(data),
      shown(shownAs),
      font(sized(12, false)),
      bold(sized(15, true)),
      metrics(font),
      plotWidth(width - kLeft - kRight) {
  QStringList constants;
  for (const auto& [name, value] : d.constants) constants << text(name + "=" + printable(value));
  // The constants wrap into the width left after the "Never changed: " prefix.
  constantLines = wrap(constants, metrics, plotWidth - metrics.horizontalAdvance(kNeverChanged));
  const int faultLines =
      static_cast<int>(d.firstFaults.size()) + (d.faultCount > d.firstFaults.size() ? 1 : 0);
  // The two extra rows are the stop and fault rows.
  rowsBottom = kTop + static_cast<int>(d.rows.size() + 2) * kRow;
  axis = rowsBottom + 4;
  legend = axis + 64;
  // Three legend lines, at least one constants line, and the fault lines, 16 pixels each, plus a
  // 20-pixel margin.
  height = legend + (3 + std::max<int>(1, constantLines.size()) + faultLines) * kLine + 20;
}

double Canvas::x(double at) const {
  // The 1e-9 floor keeps a zero-length axis from dividing by zero.
  return kLeft + (at - d.start) / std::max(d.end - d.start, 1e-9) * plotWidth;
}

double Canvas::axisAt(double px) const {
  return d.start + std::max(d.end - d.start, 1e-9) * px / plotWidth;
}

QString text(const std::string& utf8) {
  return QString::fromStdString(utf8);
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

}  // namespace timeline

std::string writeTimeline(const TimelineData& d, const std::string& path, const std::string& format,
                          const TimeShown& shown, int width) {
  timeline::ensureGuiApplication();
  const timeline::Canvas canvas(d, shown, width);
  QImage image(width, canvas.height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The order matters: gaps blank out the lanes and rows drawn before them, and the legend comes
  // last.
  timeline::drawHeading(p, canvas);
  timeline::drawAxis(p, canvas);
  timeline::drawVelocityLane(p, canvas);
  timeline::drawSignalRows(p, canvas);
  timeline::drawGaps(p, canvas);
  timeline::drawLegend(p, canvas);
  p.end();
  QImageWriter writer(QString::fromStdString(path), QByteArray::fromStdString(format));
  if (writer.write(image)) return {};
  return writer.errorString().toStdString();
}

}  // namespace kestrava::decode
