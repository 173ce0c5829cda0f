#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "decode/frame_scanner.h"
#include "decode/iso_time.h"

namespace kestrava::decode {

// When the visit took place, as far as the times file tells: from the earliest to the latest
// arrival time of a frame, a reading or a chunk either side of a gap, and the gaps in between.
// The summary and the picture both tell the span from here.
struct VisitSpan {
  std::optional<std::int64_t> first;
  std::optional<std::int64_t> last;
  std::vector<Gap> gaps;
};

class SpanCollector : public ScanSink {
 public:
  void frame(const Frame& frame) override { seen(frame.utcMs); }
  void reading(const Reading& reading) override { seen(reading.utcMs); }
  void gap(const Gap& gap) override;
  const VisitSpan& span() const { return span_; }

 private:
  void seen(const std::optional<std::int64_t>& utcMs);
  VisitSpan span_;
};

// "<first> to <last> (<duration>)" in the times shown; empty when the visit has no times.
std::string spanText(const VisitSpan& span, const TimeShown& shown);
// "<start> to <end> (<duration>)" of a gap in the recording.
std::string gapText(const Gap& gap, const TimeShown& shown);

}  // namespace kestrava::decode
