/*
 * Gathers the earliest and latest known arrival times from frames, readings and the chunks on
 * either side of each gap, and keeps the gaps in order. Both spans and gaps are formatted in the
 * times shown.
 */
#include "decode/visit_span.h"

namespace kestrava::decode {

void SpanCollector::seen(const std::optional<std::int64_t>& utcMs) {
  if (!utcMs) return;
  // The first known time fills both ends; a frame or reading with no time is skipped.
  if (!span_.first || *utcMs < *span_.first) span_.first = utcMs;
  if (!span_.last || *utcMs > *span_.last) span_.last = utcMs;
}

void SpanCollector::gap(const Gap& gap) {
  // The times on either side of a gap count toward the span as well.
  seen(gap.fromMs);
  seen(gap.toMs);
  span_.gaps.push_back(gap);
}

std::string spanText(const VisitSpan& span, const TimeShown& shown) {
  if (!span.first) return {};
  return shown.stamp(*span.first) + " to " + shown.stamp(*span.last) + " (" +
         duration(*span.last - *span.first) + ")";
}

std::string gapText(const Gap& gap, const TimeShown& shown) {
  return shown.stamp(gap.fromMs) + " to " + shown.stamp(gap.toMs) + " (" +
         duration(gap.toMs - gap.fromMs) + ")";
}

}  // namespace kestrava::decode
