#pragma once

#include <string>

#include "decode/iso_time.h"
#include "decode/timeline_data.h"

namespace kestrava::decode {

inline constexpr int kTimelineWidth = 1600;

// The picture's layout, in pixels: the plot spans from kLeft to the width less kRight. The
// velocity lane, kVelocityHeight high with 0 at its bottom, starts at kVelocityTop; signal rows
// of kRow pixels start at kTop, followed by a row of stop marks and a row of fault marks. A high
// value fills its row from 3 pixels below its top, kBand pixels high.
namespace timeline {
inline constexpr int kLeft = 90;
inline constexpr int kRight = 24;
inline constexpr int kVelocityTop = 64;
inline constexpr int kVelocityHeight = 64;
inline constexpr int kTop = kVelocityTop + kVelocityHeight + 14;
inline constexpr int kRow = 18;
inline constexpr int kBand = 12;
inline constexpr unsigned kHighRgb = 0x2060B0;
inline constexpr unsigned kStopRgb = 0x008C3C;
inline constexpr unsigned kFaultRgb = 0xC81E1E;
inline constexpr unsigned kSpeedRgb = 0x1E6E4A;
}  // namespace timeline

// Draws the timeline for a service report: the velocity readings as a trace in feet per minute,
// one row per signal that changed, high ("1") as a filled band and anything else as a line, time
// across (the frame number without times) in the times `shown`, the stops and the first
// appearance of each fault reading marked on the time axis, the gaps in the recording left
// blank, and a legend with the signals that never changed. Written to `path` in `format` (a
// format of Qt's image writer: "png", "jpeg", "bmp"). Qt Gui only: no window, no display (a Gui
// application on the offscreen platform is made when there is none). Empty on success,
// otherwise why the picture could not be written.
std::string writeTimeline(const TimelineData& data, const std::string& path,
                          const std::string& format, const TimeShown& shown,
                          int width = kTimelineWidth);

}  // namespace kestrava::decode
