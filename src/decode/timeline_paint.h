#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QStringList>
#include <string>

#include "decode/iso_time.h"
#include "decode/timeline_data.h"
#include "decode/timeline_png.h"

// The timeline picture's parts, drawn onto one painter: the lanes over time (timeline_lanes.cpp)
// and the words around them (timeline_text.cpp).
namespace kestrava::decode::timeline {

inline constexpr int kLine = 16;  // a line of legend text
inline const QColor kHigh = QColor::fromRgb(kHighRgb);
inline const QColor kLow(80, 80, 80);
inline const QColor kStripe(242, 245, 250);
inline const QColor kTick(220, 220, 220);
inline const QColor kStop = QColor::fromRgb(kStopRgb);
inline const QColor kFault = QColor::fromRgb(kFaultRgb);
inline const QColor kSpeed = QColor::fromRgb(kSpeedRgb);
inline const QColor kSpeedFill(178, 214, 196);
inline const QColor kGapEdge(150, 150, 150);
inline const QString kNeverChanged = "Never changed: ";

// Where things go, worked out once the data is known.
struct Canvas {
  const TimelineData& d;
  TimeShown shown;
  QFont font;
  QFont bold;
  QFontMetrics metrics;
  int plotWidth;
  QStringList constantLines;  // "Never changed" laid out in lines
  int rowsBottom;             // below the stop and fault rows
  int axis;                   // the time axis line
  int legend;                 // the legend's first line
  int height;

  Canvas(const TimelineData& data, const TimeShown& shown, int width);
  // The pixel column of a point of the axis, and the axis at a pixel column of the plot.
  double x(double at) const;
  double axisAt(double px) const;
};

QString text(const std::string& utf8);
void triangle(QPainter& p, double x, int y);
void diamond(QPainter& p, double x, int y);

void drawHeading(QPainter& p, const Canvas& c);
void drawAxis(QPainter& p, const Canvas& c);
void drawLegend(QPainter& p, const Canvas& c);
void drawVelocityLane(QPainter& p, const Canvas& c);
void drawSignalRows(QPainter& p, const Canvas& c);
void drawGaps(QPainter& p, const Canvas& c);

}  // namespace kestrava::decode::timeline
