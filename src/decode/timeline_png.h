#pragma once

#include <string>

#include "decode/timeline_data.h"

namespace kestrava::decode {

inline constexpr int kTimelineWidth = 1600;

// The picture's layout, in pixels: the plot spans from kLeft to the width less kRight; signal
// rows of kRow pixels start at kTop, followed by a row of stop marks and a row of fault marks.
// A high value fills its row from 3 pixels below its top, kBand pixels high.
namespace timeline {
inline constexpr int kLeft = 90;
inline constexpr int kRight = 24;
inline constexpr int kTop = 64;
inline constexpr int kRow = 18;
inline constexpr int kBand = 12;
inline constexpr unsigned kHighRgb = 0x2060B0;
inline constexpr unsigned kStopRgb = 0x008C3C;
inline constexpr unsigned kFaultRgb = 0xC81E1E;
}  // namespace timeline

// Draws the timeline as a PNG picture for a service report: one row per signal that changed,
// high ("1") as a filled band and anything else as a line, time across (the frame number
// without times), the stops and the first appearance of each fault reading marked on the
// time axis, and a legend with the signals that never changed. Qt Gui only: no window, no
// display (a Gui application on the offscreen platform is made when there is none). Empty on
// success, otherwise why the picture could not be written.
std::string writeTimeline(const TimelineData& data, const std::string& path,
                          int width = kTimelineWidth);

}  // namespace kestrava::decode
