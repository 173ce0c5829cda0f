/*
 * Builds the plain-text visit summary from what the scanner hands over as it streams. As a
 * ScanSink it counts, for each signal, how often its value differed from the frame before. It
 * keeps each distinct fault-naming "flt0" reading once, in order of first sight, with its offset
 * and time, and counts the no-fault readings. write() prints those counts together with the file
 * facts, the time span and the time display passed in. printable() escapes text for those lines.
 */
#include "decode/summary.h"

#include <cstdio>

#include "decode/columns.h"
#include "decode/csv_writer.h"
#include "decode/iso_time.h"
#include "decode/readings.h"

namespace kestrava::decode {

// Each other byte goes to appendUtf8 on its own; a byte 0x01, for instance, comes out as "\x01".
std::string printable(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      appendUtf8(out, std::string_view(&c, 1));
    }
  }
  return out;
}

void SummaryCollector::frame(const Frame& frame) {
  for (std::size_t i = 0; i < frame.cells.size(); ++i) {
    // The first frame only seeds last_, so changes_ counts transitions: values 0,1,1,0 give 2.
    // Assumes frame.cells has no more entries than last_.
    if (anyFrame_ && frame.cells[i] != last_[i]) ++changes_[i];
    last_[i] = frame.cells[i];
  }
  anyFrame_ = true;
}

void SummaryCollector::reading(const Reading& reading) {
  if (reading.field != Field::Flt0) return;
  // No-fault readings are only counted, never listed.
  if (noActiveFault(reading.value)) {
    ++noFault_;
    return;
  }
  std::string text(reading.value);
  // insert reports false for a text already seen, so each fault keeps the offset and time of its
  // first appearance and faults_ stays in that order.
  if (!faultTexts_.insert(text).second) return;
  faults_.push_back({std::move(text), reading.offset, reading.utcMs});
}

void SummaryCollector::write(std::ostream& out, const LogFacts& facts, const VisitSpan& span,
                             const TimeShown& shown) const {
  out << "File: " << facts.file << "\n";
  out << "Size: " << facts.size << " bytes\n";
  out << "Frames: " << facts.complete << " complete, " << facts.incomplete << " incomplete\n";
  // Without a first time there is no span, so the gaps are not listed either.
  if (span.first) {
    out << "Time span (" << shown.zone(*span.first) << "): " << spanText(span, shown) << "\n";
    out << "Times: " << facts.times << "\n";
    out << "Gaps in the recording (nothing arrived for over " << kGapMs / 1000
        << " s): " << (span.gaps.empty() ? "none" : std::to_string(span.gaps.size())) << "\n";
    for (const Gap& gap : span.gaps) out << "  " << gapText(gap, shown) << "\n";
  } else {
    out << "Time span: unknown (" << facts.times << ")\n";
  }
  out << "Stops: " << facts.stops << "\n";
  out << "Fault readings (flt0), " << faults_.size() << " distinct, as first seen:\n";
  for (const Fault& fault : faults_) {
    out << "  "
        << (fault.utcMs ? shown.stamp(*fault.utcMs) : "byte " + std::to_string(fault.offset))
        << "  " << printable(fault.text.substr(0, fault.text.find_last_not_of(' ') + 1)) << "\n";
  }
  out << "No active fault (flt0 \"" << kNoActiveFault << "\"): " << noFault_ << " readings\n";
  out << "Signal changes (frame to frame):\n";
  std::string constant;
  for (std::size_t i = 0; i < changes_.size(); ++i) {
    const std::string& name = cellColumns()[i];
    // A signal with no changes is shown once at the end with its only value.
    if (changes_[i] == 0) {
      constant += " " + name + "=" + printable(last_[i]);
      continue;
    }
    char line[64];
    std::snprintf(line, sizeof line, "  %-6s %llu\n", name.c_str(),
                  static_cast<unsigned long long>(changes_[i]));
    out << line;
  }
  out << "Signals that never changed:" << (constant.empty() ? " none" : constant) << "\n";
}

}  // namespace kestrava::decode
