#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <unordered_set>
#include <vector>

#include "decode/frame_scanner.h"
#include "decode/iso_time.h"
#include "decode/visit_span.h"

namespace kestrava::decode {

// What the summary tells that the scanner counted and the program knows.
struct LogFacts {
  std::string file;
  std::uint64_t size = 0;
  std::uint64_t complete = 0;
  std::uint64_t incomplete = 0;
  std::uint64_t stops = 0;
  std::string times;  // how the times file was used, for the reader
};

// The visit in a few lines: the file, its frames, the time span and the gaps in the recording,
// stops, each distinct "flt0" reading that names a fault with the time it first appeared, how
// many readings said there is no active fault, how often each signal changed, and the signals
// that never changed with their value.
class SummaryCollector : public ScanSink {
 public:
  void frame(const Frame& frame) override;
  void reading(const Reading& reading) override;
  void write(std::ostream& out, const LogFacts& facts, const VisitSpan& span,
             const TimeShown& shown) const;

  std::uint64_t changes(std::size_t cell) const { return changes_[cell]; }

 private:
  struct Fault {
    std::string text;
    std::uint64_t offset;
    std::optional<std::int64_t> utcMs;
  };
  std::array<std::string, diag::kDecodedCells> last_;
  std::array<std::uint64_t, diag::kDecodedCells> changes_{};
  bool anyFrame_ = false;
  std::uint64_t noFault_ = 0;
  std::vector<Fault> faults_;
  std::unordered_set<std::string> faultTexts_;
};

// A reading or a cell as text for a person: UTF-8, control characters as \r, \n or \xNN.
std::string printable(std::string_view text);

}  // namespace kestrava::decode
