/*
 * Scans the log for the PMI header and the three answer markers, one Finder each, and always
 * handles the earliest occurrence next, so headers and readings reach the sinks in log order. A
 * header opens a pending frame holding its time, the latest readings and the stop count. That
 * frame is resolved as complete or incomplete once the next header, enough bytes or finish()
 * settles it. The buffer keeps only the bytes a pending frame or a finder still needs.
 */
#include "decode/frame_scanner.h"

#include <algorithm>

#include "diag/motion_fields.h"
#include "diag/pmi_decoder.h"

namespace kestrava::decode {
namespace {

// Ordered as the Field enum, so finders_[1 + f] and readings[f] both refer to kAnswers[f].
const std::array<diag::AnswerField, kFields> kAnswers = {diag::kVelocityField, diag::kBbtField,
                                                         diag::kFlt0Field};

std::string_view trimmed(std::string_view cell) {
  while (!cell.empty() && (cell.back() == ' ' || cell.back() == '\r')) cell.remove_suffix(1);
  return cell;
}

}  // namespace

FrameScanner::FrameScanner(std::vector<ScanSink*> sinks, TimesReader* times)
    : sinks_(std::move(sinks)), times_(times) {
  finders_[0].pattern = diag::kPmiHeader;
  for (std::size_t f = 0; f < kFields; ++f) finders_[1 + f].pattern = kAnswers[f].marker;
}

void FrameScanner::feed(std::string_view bytes) {
  buffer_.append(bytes);
  process();
}

void FrameScanner::finish() {
  ended_ = true;
  process();
  if (size() > 0) timeAt(size() - 1);
}

void FrameScanner::look(Finder& finder) {
  if (finder.found) return;
  const std::size_t at = std::string_view(buffer_).find(finder.pattern, finder.from - base_);
  if (at != std::string_view::npos) {
    finder.found = base_ + at;
    return;
  }
  // An occurrence may still begin in the last few bytes, once more of the log has come.
  const std::uint64_t end = size();
  // Holding back pattern.size() - 1 bytes lets a match split across two feeds be found next time;
  // with an 8-byte pattern and 1000 bytes seen, the search resumes at 993.
  const std::uint64_t partial = ended_ ? 0 : finder.pattern.size() - 1;
  finder.from = std::max(finder.from, end > partial ? end - partial : 0);
}

void FrameScanner::process() {
  while (true) {
    Finder* next = nullptr;
    for (Finder& finder : finders_) {
      look(finder);
      if (finder.found && (!next || *finder.found < *next->found)) next = &finder;
    }
    if (!next) break;
    const std::uint64_t at = *next->found;
    // Nothing unseen may come before it, and a reading needs its characters.
    const bool blocked = std::any_of(finders_.begin(), finders_.end(), [&](const Finder& f) {
      return !f.found && f.from <= at && !ended_;
    });
    if (blocked) break;
    const std::size_t index = static_cast<std::size_t>(next - finders_.data());
    if (index > 0) {
      const diag::AnswerField& answer = kAnswers[index - 1];
      if (!ended_ && size() < at + answer.start + answer.length) break;
      reading(index - 1, at);
    } else {
      header(at);
    }
    next->found.reset();
    next->from = at + next->pattern.size();
  }
  if (pending_) {
    const std::uint64_t due = pending_->offset + diag::kFrameSpan;
    const Finder& headers = finders_[0];
    const std::uint64_t nextHeader = headers.found ? *headers.found : headers.from;
    // Before the log ends, the frame waits until its full span has arrived and no header can fall
    // inside it.
    if (ended_ || (nextHeader >= due && size() >= due)) resolve(size() >= due);
  }
  compact();
}

void FrameScanner::header(std::uint64_t at) {
  if (pending_) resolve(at >= pending_->offset + diag::kFrameSpan);
  // The readings are copied here, so readings arriving later do not change this frame's values.
  pending_ = Pending{at, timeAt(at), latest_, stops_};
}

void FrameScanner::reading(std::size_t field, std::uint64_t at) {
  const diag::AnswerField& answer = kAnswers[field];
  const std::string_view value = bytes(at + answer.start, answer.length);
  latest_[field] = value;
  bool stop = false;
  // The velocity field counts a stop when its text changes to exactly "  0".
  if (field == static_cast<std::size_t>(Field::Vel) && value != velocity_) {
    velocity_ = value;
    // velocity_ starts empty, so a first velocity reading of kStopped already counts as a stop.
    stop = value == diag::kStopped;
    if (stop) ++stops_;
  }
  const Reading r{static_cast<Field>(field), at, timeAt(at), value, stop};
  for (ScanSink* sink : sinks_) sink->reading(r);
}

void FrameScanner::resolve(bool complete) {
  const Pending frame = std::move(*pending_);
  pending_.reset();
  if (!complete) {
    ++incomplete_;
    return;
  }
  Frame decoded;
  decoded.number = ++complete_;
  decoded.offset = frame.offset;
  decoded.utcMs = frame.utcMs;
  const std::string_view text = bytes(frame.offset, diag::kFrameSpan);
  for (std::size_t i = 0; i < decoded.cells.size(); ++i) {
    decoded.cells[i] = trimmed(diag::pmiCell(text, 1, i));
  }
  for (std::size_t f = 0; f < kFields; ++f) decoded.readings[f] = frame.readings[f];
  decoded.stops = frame.stops;
  // cells view buffer_, which compact() keeps from the pending offset onward, and readings view
  // this local copy; both last only through these calls.
  for (ScanSink* sink : sinks_) sink->frame(decoded);
}

std::optional<std::int64_t> FrameScanner::timeAt(std::uint64_t offset) {
  if (!times_) return std::nullopt;
  const std::optional<std::int64_t> utcMs = times_->at(offset);
  // Gaps are handed on before the caller hands on its reading or frame, so a sink sees each gap
  // first.
  for (const Gap& gap : times_->takeGaps()) {
    for (ScanSink* sink : sinks_) sink->gap(gap);
  }
  return utcMs;
}

std::string_view FrameScanner::bytes(std::uint64_t from, std::uint64_t length) const {
  if (from >= size()) return {};
  return std::string_view(buffer_).substr(static_cast<std::size_t>(from - base_),
                                          static_cast<std::size_t>(length));
}

void FrameScanner::compact() {
  std::uint64_t keep = pending_ ? pending_->offset : size();
  for (const Finder& f : finders_) keep = std::min(keep, f.found ? *f.found : f.from);
  const std::uint64_t drop = keep - base_;
  // Erasing only once half the buffer can go avoids shifting the whole string on every feed.
  if (drop == 0 || drop < buffer_.size() / 2) return;
  buffer_.erase(0, static_cast<std::size_t>(drop));
  base_ = keep;
}

}  // namespace kestrava::decode
