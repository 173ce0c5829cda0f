/*
 * Turns the streamed log into the timeline's binned data. TimelineBins holds fixed-count bins of
 * high time, known time, velocity peaks and stop and fault marks. It doubles each bin's width by
 * merging pairs when data runs past the end, and shifts whole bins when an earlier point arrives.
 * TimelineCollector feeds one TimelineBins by frame number and, while every frame has a time,
 * another by UTC ms. Each frame's values are held until the next frame or the start of a gap.
 * Readings are queued until the next frame fixes their frame position. data() must come after the
 * scan: it closes the held values and points at the collector's own bins.
 */
#include "decode/timeline_data.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "decode/columns.h"
#include "decode/readings.h"

namespace kestrava::decode {

// high_ and known_ start empty and are filled on first use. Starting at 0 with width 1, reaching
// 5000 halves once: width 2 then covers 8192.
void TimelineBins::reach(double to) {
  if (high_[0].empty()) {
    for (auto& v : high_) v.assign(kBins, 0);
    for (auto& v : known_) v.assign(kBins, 0);
  }
  while (to - start_ > static_cast<double>(kBins) * width_) halve();
  reached_ = std::max(reached_, to);
}

void TimelineBins::halve() {
  auto inPairs = [](auto& bins, auto merge) {
    // Pairs merge into the first half and the second half is cleared. Durations and counts add;
    // the velocity top takes the larger value because it is a peak.
    for (std::size_t j = 0; j < kBins / 2; ++j) bins[j] = merge(bins[2 * j], bins[2 * j + 1]);
    std::fill(bins.begin() + kBins / 2, bins.end(), 0);
  };
  auto sum = [](auto a, auto b) { return a + b; };
  for (auto& v : high_) inPairs(v, sum);
  for (auto& v : known_) inPairs(v, sum);
  inPairs(velocityKnown_, sum);
  inPairs(velocityTop_, [](float a, float b) { return std::max(a, b); });
  inPairs(stops_, sum);
  inPairs(faults_, sum);
  width_ *= 2;
}

void TimelineBins::startBy(double at) {
  if (at >= start_) return;
  // With nothing held yet, the start simply moves.
  if (reached_ <= start_) {  // nothing held yet
    start_ = reached_ = at;
    return;
  }
  // Whole bins go in front, so that each bin keeps covering what it covered.
  double before = std::ceil((start_ - at) / width_);
  // If shifting would push held data past the last bin, the bins widen first; `before` is
  // recomputed for the new width.
  while (reached_ - (start_ - before * width_) > static_cast<double>(kBins) * width_) {
    halve();
    before = std::ceil((start_ - at) / width_);
  }
  const auto shift = static_cast<std::size_t>(before);
  auto move = [shift](auto& bins) {
    // Contents move right by `shift`; the loop above ensured that what falls off the end holds
    // nothing.
    std::copy_backward(bins.begin(), bins.end() - static_cast<std::ptrdiff_t>(shift), bins.end());
    std::fill(bins.begin(), bins.begin() + static_cast<std::ptrdiff_t>(shift), 0);
  };
  for (auto& v : high_) move(v);
  for (auto& v : known_) move(v);
  move(velocityKnown_);
  move(velocityTop_);
  move(stops_);
  move(faults_);
  start_ -= before * width_;
}

std::size_t TimelineBins::bin(double at) const {
  // Points outside the axis go to the first or last bin.
  const double index = std::floor((at - start_) / width_);
  return static_cast<std::size_t>(std::clamp(index, 0.0, static_cast<double>(kBins - 1)));
}

template <typename Share>
void TimelineBins::spread(double from, double to, Share share) {
  // Time before the start is dropped, and an empty or reversed span adds nothing.
  from = std::max(from, start_);
  if (to <= from) return;
  reach(to);
  for (std::size_t b = bin(from); b < kBins; ++b) {
    const double begin = start_ + static_cast<double>(b) * width_;
    // The overlap is in axis units (ms or frames); the loop ends at the first bin past `to`.
    const double overlap = std::min(to, begin + width_) - std::max(from, begin);
    if (overlap <= 0) break;
    share(b, static_cast<float>(overlap));
  }
}

void TimelineBins::add(std::size_t cell, double from, double to, bool high) {
  spread(from, to, [&](std::size_t b, float overlap) {
    known_[cell][b] += overlap;
    if (high) high_[cell][b] += overlap;
  });
}

void TimelineBins::addVelocity(double from, double to, int fpm) {
  spread(from, to, [&](std::size_t b, float overlap) {
    velocityKnown_[b] += overlap;
    // The top is the highest fpm touching the bin, not weighted by time.
    velocityTop_[b] = std::max(velocityTop_[b], static_cast<float>(fpm));
  });
}

void TimelineBins::mark(bool fault, double at) {
  // Marks before the start are dropped; reach extends the axis just past the mark.
  if (at < start_) return;
  reach(at + width_ / 2);
  ++(fault ? faults_ : stops_)[bin(at)];
}

double TimelineCollector::heldUntil(double from, double to) {
  // The first gap that ends after `from` (the gaps come in time order).
  const auto next = std::upper_bound(gaps_.begin(), gaps_.end(), from, [](double at, const Gap& g) {
    return at < static_cast<double>(g.toMs);
  });
  if (next == gaps_.end() || static_cast<double>(next->fromMs) >= to) return to;
  return std::max(from, static_cast<double>(next->fromMs));
}

void TimelineCollector::timed(const std::optional<std::int64_t>& utcMs) {
  // Once a frame without a time has come, times are ignored for the rest of the visit.
  if (!utcMs || timeless_) return;
  const auto at = static_cast<double>(*utcMs);
  // The first time creates the time bins; an earlier one later moves their start back.
  if (!byTime_) byTime_.emplace(at);
  byTime_->startBy(at);
  earliest_ = std::min(earliest_.value_or(at), at);
}

void TimelineCollector::closeTimedFrame(double end) {
  const double until = heldUntil(*lastUtc_, end);
  // Only the exact text "1" counts as high.
  for (std::size_t i = 0; i < last_.size(); ++i) byTime_->add(i, *lastUtc_, until, last_[i] == "1");
}

void TimelineCollector::closeVelocity(Held& held, TimelineBins& bins, double end, bool timeAxis) {
  if (!held.at || !held.fpm) return;
  bins.addVelocity(*held.at, timeAxis ? heldUntil(*held.at, end) : end, *held.fpm);
}

void TimelineCollector::frame(const Frame& frame) {
  frames_ = frame.number;
  if (frame.number == 1) byFrame_.emplace(1.0);
  // Dropping the time bins discards everything timed so far; the whole picture then goes by frame
  // number.
  if (!frame.utcMs) {  // the picture goes by frame number
    timeless_ = true;
    byTime_.reset();
  }
  timed(frame.utcMs);
  if (frame.utcMs) {
    const auto at = static_cast<double>(*frame.utcMs);
    if (byTime_ && lastUtc_) {
      // Only intervals not cut by a gap feed the average that data() uses to extend the axis.
      if (heldUntil(*lastUtc_, at) == at) {
        intervals_ += at - *lastUtc_;
        ++intervalCount_;
      }
      // The previous frame's values are held up to this frame or the start of a gap, before last_
      // is overwritten below.
      closeTimedFrame(at);
    }
    lastUtc_ = at;
  }
  const auto n = static_cast<double>(frame.number);
  for (std::size_t i = 0; i < frame.cells.size(); ++i) {
    if (frame.number == 1) first_[i] = frame.cells[i];
    // first_ keeps frame 1's values for the never-changed list; changes are counted from frame 2
    // on.
    if (frame.cells[i] != last_[i] && frame.number > 1) changed_[i] = true;
    last_[i] = frame.cells[i];
    // Frame n covers [n, n+1) on the frame axis.
    byFrame_->add(i, n, n + 1, last_[i] == "1");
  }
  // Readings that came before this frame's offset follow frame n-1, so they sit at n-0.5, mid-way
  // through it. stable_partition keeps them in their order.
  auto before = std::stable_partition(unplaced_.begin(), unplaced_.end(),
                                      [&](const Mark& m) { return m.offset < frame.offset; });
  for (auto it = unplaced_.begin(); it != before; ++it) place(*it, n - 0.5);
  unplaced_.erase(unplaced_.begin(), before);
}

void TimelineCollector::place(const Mark& mark, double frameAt) {
  if (mark.kind == Kind::Velocity) {
    // On the frame axis, the previous velocity holds until this reading's position.
    if (byFrame_) closeVelocity(frameVelocity_, *byFrame_, frameAt, false);
    frameVelocity_ = {frameAt, mark.fpm};
    return;
  }
  const bool fault = mark.kind == Kind::Fault;
  if (byFrame_) byFrame_->mark(fault, frameAt);
  if (byTime_ && mark.utcMs) byTime_->mark(fault, static_cast<double>(*mark.utcMs));
  if (!fault) return;
  for (std::size_t i = 0; i < firstFaults_.size(); ++i) {
    // Records the frame position of the kept first faults, matched by offset.
    if (firstFaultOffsets_[i] == mark.offset) firstFaultFrames_[i] = frameAt;
  }
}

void TimelineCollector::reading(const Reading& reading) {
  timed(reading.utcMs);
  if (reading.field == Field::Vel) {
    // A stop is counted and marked, and the reading still counts as a velocity.
    if (reading.stop) {
      ++stops_;
      unplaced_.push_back({reading.offset, reading.utcMs, Kind::Stop, std::nullopt});
    }
    const std::optional<int> fpm = velocityFpm(reading.value);
    if (fpm) topFpm_ = std::max(topFpm_, *fpm);
    if (byTime_ && reading.utcMs) {
      const auto at = static_cast<double>(*reading.utcMs);
      // A timed velocity can close at once; on the frame axis it waits for its placement.
      closeVelocity(timeVelocity_, *byTime_, at, true);
      timeVelocity_ = {at, fpm};
    }
    unplaced_.push_back({reading.offset, reading.utcMs, Kind::Velocity, fpm});
    return;
  }
  if (reading.field != Field::Flt0) return;
  if (noActiveFault(reading.value)) {
    ++noFault_;
    return;
  }
  // Distinctness goes by the hash of the text.
  if (!faultTexts_.insert(std::hash<std::string_view>()(reading.value)).second) return;
  unplaced_.push_back({reading.offset, reading.utcMs, Kind::Fault, std::nullopt});
  // Only the first kFaultsKept (10) are kept for labels; faultCount still counts every distinct
  // one.
  if (firstFaults_.size() < kFaultsKept) {
    firstFaults_.push_back(
        {reading.utcMs ? static_cast<double>(*reading.utcMs) : -1, std::string(reading.value)});
    firstFaultOffsets_.push_back(reading.offset);
    firstFaultFrames_.push_back(std::nullopt);
  }
}

void TimelineCollector::gap(const Gap& gap) {
  timed(gap.fromMs);
  gaps_.push_back(gap);
}

TimelineData TimelineCollector::data(const std::string& file, const VisitSpan& span) {
  TimelineData d;
  d.file = file;
  d.span = span;
  d.frames = frames_;
  d.stops = stops_;
  d.faultCount = faultTexts_.size();
  d.noFault = noFault_;
  d.topFpm = topFpm_;
  // Without frames only the counts are filled, and bins stays null.
  if (frames_ == 0) return d;
  // Readings after the last frame sit at frames_ + 0.5, inside the last frame's span.
  for (const Mark& mark : unplaced_) place(mark, static_cast<double>(frames_) + 0.5);
  unplaced_.clear();
  d.timeAxis = byTime_.has_value();
  if (d.timeAxis) {
    // The axis ends about when the next frame would have come after the last thing the visit
    // shows, and what was shown last holds until then.
    const double hold =
        intervalCount_ > 0 ? intervals_ / static_cast<double>(intervalCount_) : 1000;
    d.start = *earliest_;
    d.end = *lastUtc_;
    if (span.first) d.start = std::min(d.start, static_cast<double>(*span.first));
    if (span.last) d.end = std::max(d.end, static_cast<double>(*span.last));
    d.end += std::max(hold, 1.0);
    closeTimedFrame(d.end);
    closeVelocity(timeVelocity_, *byTime_, d.end, true);
    // Points into the collector, so it is valid only while the collector lives and is not fed
    // further.
    d.bins = &*byTime_;
  } else {
    d.start = 1;
    d.end = static_cast<double>(frames_) + 1;
    closeVelocity(frameVelocity_, *byFrame_, d.end, false);
    d.bins = &*byFrame_;
  }
  for (std::size_t i = 0; i < changed_.size(); ++i) {
    if (changed_[i]) {
      d.rows.push_back({cellColumns()[i], i});
    } else {
      d.constants.emplace_back(cellColumns()[i], first_[i]);
    }
  }
  for (std::size_t i = 0; i < firstFaults_.size(); ++i) {
    // A fault never placed on the frame axis gets -1, which falls before the start of 1 and is
    // dropped.
    const double at = d.timeAxis ? firstFaults_[i].at : firstFaultFrames_[i].value_or(-1);
    if (at >= d.start && at <= d.end) d.firstFaults.push_back({at, firstFaults_[i].text});
  }
  return d;
}

}  // namespace kestrava::decode
