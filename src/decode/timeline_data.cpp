#include "decode/timeline_data.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "decode/columns.h"

namespace kestrava::decode {

void TimelineBins::reach(double to) {
  if (high_[0].empty()) {
    for (auto& v : high_) v.assign(kBins, 0);
    for (auto& v : known_) v.assign(kBins, 0);
  }
  while (to - start_ > static_cast<double>(kBins) * width_) {
    auto halve = [](auto& bins) {
      for (std::size_t j = 0; j < kBins / 2; ++j) bins[j] = bins[2 * j] + bins[2 * j + 1];
      std::fill(bins.begin() + kBins / 2, bins.end(), 0);
    };
    for (auto& v : high_) halve(v);
    for (auto& v : known_) halve(v);
    halve(stops_);
    halve(faults_);
    width_ *= 2;
  }
}

std::size_t TimelineBins::bin(double at) const {
  const double index = std::floor((at - start_) / width_);
  return static_cast<std::size_t>(std::clamp(index, 0.0, static_cast<double>(kBins - 1)));
}

void TimelineBins::add(std::size_t cell, double from, double to, bool high) {
  if (to <= from || from < start_) return;
  reach(to);
  for (std::size_t b = bin(from); b < kBins; ++b) {
    const double begin = start_ + static_cast<double>(b) * width_;
    const double overlap = std::min(to, begin + width_) - std::max(from, begin);
    if (overlap <= 0) break;
    known_[cell][b] += static_cast<float>(overlap);
    if (high) high_[cell][b] += static_cast<float>(overlap);
  }
}

void TimelineBins::mark(bool fault, double at) {
  if (at < start_) return;
  reach(at + width_ / 2);
  ++(fault ? faults_ : stops_)[bin(at)];
}

void TimelineCollector::closeTimedFrame(double end) {
  for (std::size_t i = 0; i < last_.size(); ++i) byTime_->add(i, *lastUtc_, end, last_[i] == "1");
}

void TimelineCollector::frame(const Frame& frame) {
  frames_ = frame.number;
  if (frame.number == 1) {
    byFrame_.emplace(1.0);
    if (frame.utcMs) byTime_.emplace(static_cast<double>(*frame.utcMs));
  }
  if (byTime_ && !frame.utcMs) byTime_.reset();  // the picture goes by frame number
  if (byTime_ && lastUtc_) closeTimedFrame(static_cast<double>(*frame.utcMs));
  if (frame.utcMs) lastUtc_ = static_cast<double>(*frame.utcMs);
  const auto n = static_cast<double>(frame.number);
  for (std::size_t i = 0; i < frame.cells.size(); ++i) {
    if (frame.number == 1) first_[i] = frame.cells[i];
    if (frame.cells[i] != last_[i] && frame.number > 1) changed_[i] = true;
    last_[i] = frame.cells[i];
    byFrame_->add(i, n, n + 1, last_[i] == "1");
  }
  auto before = std::stable_partition(unplaced_.begin(), unplaced_.end(),
                                      [&](const Mark& m) { return m.offset < frame.offset; });
  for (auto it = unplaced_.begin(); it != before; ++it) place(*it, n - 0.5);
  unplaced_.erase(unplaced_.begin(), before);
}

void TimelineCollector::place(const Mark& mark, double frameAt) {
  if (byFrame_) byFrame_->mark(mark.fault, frameAt);
  if (byTime_ && mark.utcMs) byTime_->mark(mark.fault, static_cast<double>(*mark.utcMs));
  if (!mark.fault) return;
  for (std::size_t i = 0; i < firstFaults_.size(); ++i) {
    if (firstFaultOffsets_[i] == mark.offset) firstFaultFrames_[i] = frameAt;
  }
}

void TimelineCollector::reading(const Reading& reading) {
  if (reading.stop) {
    ++stops_;
    unplaced_.push_back({reading.offset, reading.utcMs, false});
  }
  if (reading.field != Field::Flt0) return;
  if (!faultTexts_.insert(std::hash<std::string_view>()(reading.value)).second) return;
  unplaced_.push_back({reading.offset, reading.utcMs, true});
  if (firstFaults_.size() < kFaultsKept) {
    firstFaults_.push_back(
        {reading.utcMs ? static_cast<double>(*reading.utcMs) : -1, std::string(reading.value)});
    firstFaultOffsets_.push_back(reading.offset);
    firstFaultFrames_.push_back(std::nullopt);
  }
}

TimelineData TimelineCollector::data(const std::string& file) {
  TimelineData d;
  d.file = file;
  d.frames = frames_;
  d.stops = stops_;
  d.faultCount = faultTexts_.size();
  if (frames_ == 0) return d;
  for (const Mark& mark : unplaced_) place(mark, static_cast<double>(frames_) + 0.5);
  unplaced_.clear();
  d.timeAxis = byTime_.has_value();
  if (d.timeAxis) {
    // The last frame holds until about when the next one would have come.
    d.start = byTime_->start();
    const double gap =
        frames_ > 1 ? (*lastUtc_ - d.start) / static_cast<double>(frames_ - 1) : 1000.0;
    d.last = *lastUtc_;
    d.end = *lastUtc_ + std::max(gap, 1.0);
    closeTimedFrame(d.end);
    d.bins = &*byTime_;
  } else {
    d.start = 1;
    d.last = static_cast<double>(frames_);
    d.end = d.last + 1;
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
    const double at = d.timeAxis ? firstFaults_[i].at : firstFaultFrames_[i].value_or(-1);
    if (at >= d.start && at <= d.end) d.firstFaults.push_back({at, firstFaults_[i].text});
  }
  return d;
}

}  // namespace kestrava::decode
