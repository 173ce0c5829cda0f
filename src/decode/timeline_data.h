#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "decode/frame_scanner.h"
#include "decode/visit_span.h"

namespace kestrava::decode {

// A visit's axis cut into a fixed number of bins. Each signal keeps, per bin, how much of it the
// signal was high and how much of it was known; the velocity keeps its highest reading and how
// much of the bin it was known. When the visit outgrows the bins, neighbours merge and each bin
// covers twice as much. So memory stays the same however long the log is.
class TimelineBins {
 public:
  static constexpr std::size_t kBins = 4096;

  explicit TimelineBins(double start) : start_(start), reached_(start) {}
  // Moves the start back to `at` or a little before it when `at` is earlier, keeping what the
  // bins hold where it was on the axis (the bins widen if it no longer fits).
  void startBy(double at);
  // Signal `cell` showed `high` from `from` to `to` on the axis (from the start at the earliest).
  void add(std::size_t cell, double from, double to, bool high);
  // The velocity read `fpm` from `from` to `to`.
  void addVelocity(double from, double to, int fpm);
  // A mark at `at`: a stop, or a fault reading's first appearance.
  void mark(bool fault, double at);

  double start() const { return start_; }
  double binWidth() const { return width_; }
  const std::vector<float>& high(std::size_t cell) const { return high_[cell]; }
  const std::vector<float>& known(std::size_t cell) const { return known_[cell]; }
  const std::vector<float>& velocityTop() const { return velocityTop_; }
  const std::vector<float>& velocityKnown() const { return velocityKnown_; }
  const std::vector<std::uint32_t>& stops() const { return stops_; }
  const std::vector<std::uint32_t>& faults() const { return faults_; }

 private:
  void reach(double to);
  // Hands `share(bin, seconds)` each bin that [from, to) overlaps, with the overlap, after
  // growing the bins to reach `to`.
  template <typename Share>
  void spread(double from, double to, Share share);
  void halve();
  std::size_t bin(double at) const;

  double start_;
  double width_ = 1;
  double reached_;  // nothing is held after this
  std::array<std::vector<float>, diag::kDecodedCells> high_;
  std::array<std::vector<float>, diag::kDecodedCells> known_;
  std::vector<float> velocityTop_ = std::vector<float>(kBins);
  std::vector<float> velocityKnown_ = std::vector<float>(kBins);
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
  VisitSpan span;         // as the summary tells it
  bool timeAxis = false;  // every frame has its arrival time: UTC ms across, else frame numbers
  double start = 0;       // the axis: from the visit's first time (or frame 1)
  double end = 0;         // to its last, at least one frame's time after the last frame
  std::uint64_t frames = 0;
  std::uint64_t stops = 0;
  std::uint64_t faultCount = 0;    // distinct readings that name a fault
  std::uint64_t noFault = 0;       // readings that say no fault is active
  int topFpm = 0;                  // the highest velocity read, 0 without any
  std::vector<Fault> firstFaults;  // the first few of them
  std::vector<Row> rows;           // signals that changed at least once, in decode order
  std::vector<std::pair<std::string, std::string>> constants;  // name, value
  const TimelineBins* bins = nullptr;
};

// Gathers the timeline while the log streams past; data() puts it together once it has ended.
// Across a gap in the recording nothing is known: signals and velocity hold until the gap starts
// and are known again from the first frame or reading after it.
class TimelineCollector : public ScanSink {
 public:
  static constexpr std::size_t kFaultsKept = 10;

  void frame(const Frame& frame) override;
  void reading(const Reading& reading) override;
  void gap(const Gap& gap) override;
  // Valid as long as the collector.
  TimelineData data(const std::string& file, const VisitSpan& span);

 private:
  enum class Kind { Stop, Fault, Velocity };
  struct Mark {
    std::uint64_t offset;
    std::optional<std::int64_t> utcMs;
    Kind kind;
    std::optional<int> fpm;
  };
  struct Held {  // a value shown since `at`, until the next one or a gap
    std::optional<double> at;
    std::optional<int> fpm;
  };
  // A time something in the log has: the time axis starts at the earliest of them, whichever
  // order they come in (a frame is handed on after the readings that follow its header).
  void timed(const std::optional<std::int64_t>& utcMs);
  void place(const Mark& mark, double frameAt);
  void closeTimedFrame(double end);
  void closeVelocity(Held& held, TimelineBins& bins, double end, bool timeAxis);
  // Where a value shown from `from` stops being known before `to`: the start of the first gap
  // in between, or `to`.
  double heldUntil(double from, double to);

  std::uint64_t frames_ = 0;
  std::array<std::string, diag::kDecodedCells> last_;
  std::array<std::string, diag::kDecodedCells> first_;
  std::array<bool, diag::kDecodedCells> changed_{};
  std::optional<TimelineBins> byFrame_;
  std::optional<TimelineBins> byTime_;  // while every frame so far has its time
  std::optional<double> earliest_;      // of the times it holds
  bool timeless_ = false;               // a frame without its time came
  std::optional<double> lastUtc_;
  double intervals_ = 0;  // the times between frames not parted by a gap, summed
  std::uint64_t intervalCount_ = 0;
  std::vector<Gap> gaps_;  // in time order
  Held timeVelocity_;
  Held frameVelocity_;
  int topFpm_ = 0;
  std::vector<Mark> unplaced_;  // readings after the latest frame
  std::uint64_t stops_ = 0;
  std::uint64_t noFault_ = 0;
  std::unordered_set<std::size_t> faultTexts_;    // hashes of the fault readings seen
  std::vector<TimelineData::Fault> firstFaults_;  // at: UTC ms, or -1
  std::vector<std::uint64_t> firstFaultOffsets_;
  std::vector<std::optional<double>> firstFaultFrames_;
};

}  // namespace kestrava::decode
