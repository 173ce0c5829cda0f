#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "decode/frame_scanner.h"

namespace kestrava::decode {

// A visit's axis cut into a fixed number of bins. Each signal keeps, per bin, how much of it the
// signal was high and how much of it was known; when the visit outgrows the bins, neighbours
// merge and each bin covers twice as much. So memory stays the same however long the log is.
class TimelineBins {
 public:
  static constexpr std::size_t kBins = 4096;

  explicit TimelineBins(double start) : start_(start) {}
  // Signal `cell` showed `high` from `from` to `to` on the axis.
  void add(std::size_t cell, double from, double to, bool high);
  // A mark at `at`: a stop, or a fault reading's first appearance.
  void mark(bool fault, double at);

  double start() const { return start_; }
  double binWidth() const { return width_; }
  const std::vector<float>& high(std::size_t cell) const { return high_[cell]; }
  const std::vector<float>& known(std::size_t cell) const { return known_[cell]; }
  const std::vector<std::uint32_t>& stops() const { return stops_; }
  const std::vector<std::uint32_t>& faults() const { return faults_; }

 private:
  void reach(double to);
  std::size_t bin(double at) const;

  double start_;
  double width_ = 1;
  std::array<std::vector<float>, diag::kDecodedCells> high_;
  std::array<std::vector<float>, diag::kDecodedCells> known_;
  std::vector<std::uint32_t> stops_ = std::vector<std::uint32_t>(kBins);
  std::vector<std::uint32_t> faults_ = std::vector<std::uint32_t>(kBins);
};

// What the timeline picture shows.
struct TimelineData {
  struct Row {
    std::string name;
    std::size_t cell;
  };
  struct Fault {
    double at;
    std::string text;
  };
  std::string file;
  bool timeAxis = false;  // every frame has its arrival time: UTC ms across, else frame numbers
  double start = 0;       // the first frame
  double end = 0;         // one frame's time after the last
  double last = 0;        // the last frame
  std::uint64_t frames = 0;
  std::uint64_t stops = 0;
  std::uint64_t faultCount = 0;    // distinct fault readings
  std::vector<Fault> firstFaults;  // the first few of them
  std::vector<Row> rows;           // signals that changed at least once, in decode order
  std::vector<std::pair<std::string, std::string>> constants;  // name, value
  const TimelineBins* bins = nullptr;
};

// Gathers the timeline while the log streams past; data() puts it together once it has ended.
class TimelineCollector : public ScanSink {
 public:
  static constexpr std::size_t kFaultsKept = 10;

  void frame(const Frame& frame) override;
  void reading(const Reading& reading) override;
  // Valid as long as the collector.
  TimelineData data(const std::string& file);

 private:
  struct Mark {
    std::uint64_t offset;
    std::optional<std::int64_t> utcMs;
    bool fault;
  };
  void place(const Mark& mark, double frameAt);
  void closeTimedFrame(double end);

  std::uint64_t frames_ = 0;
  std::array<std::string, diag::kDecodedCells> last_;
  std::array<std::string, diag::kDecodedCells> first_;
  std::array<bool, diag::kDecodedCells> changed_{};
  std::optional<TimelineBins> byFrame_;
  std::optional<TimelineBins> byTime_;  // while every frame so far has its time
  std::optional<double> lastUtc_;
  std::vector<Mark> unplaced_;  // readings after the latest frame
  std::uint64_t stops_ = 0;
  std::unordered_set<std::size_t> faultTexts_;    // hashes of the fault readings seen
  std::vector<TimelineData::Fault> firstFaults_;  // at: UTC ms, or -1
  std::vector<std::uint64_t> firstFaultOffsets_;
  std::vector<std::optional<double>> firstFaultFrames_;
};

}  // namespace kestrava::decode
