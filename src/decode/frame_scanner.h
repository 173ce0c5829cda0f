#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decode/times_reader.h"
#include "diag/signal_grid.h"

namespace kestrava::decode {

// The readings of the controller's answers that a log shows: velocity, "bbt" and "flt0".
enum class Field { Vel, Bbt, Flt0 };
inline constexpr std::size_t kFields = 3;

// A complete PMI frame of the log, decoded. The views last as long as the call that hands it on.
struct Frame {
  std::uint64_t number = 0;           // complete frames counted from 1
  std::uint64_t offset = 0;           // the header's byte offset in the log
  std::optional<std::int64_t> utcMs;  // the header's arrival time
  // The 75 cells in decode order, each its two characters without trailing spaces and CR.
  std::array<std::string_view, diag::kDecodedCells> cells;
  // The latest readings before the header, and the stops counted so far.
  std::array<std::string_view, kFields> readings;
  std::uint64_t stops = 0;
};

// A reading where the log shows it.
struct Reading {
  Field field;
  std::uint64_t offset = 0;  // of its marker
  std::optional<std::int64_t> utcMs;
  std::string_view value;
  bool stop = false;  // a velocity reading that changed to "  0"
};

// Where the scanner hands what it finds. Readings come in log order, frames in log order; a
// frame comes after every reading that stands before its header, a gap in the recording before
// every frame and reading after it (and perhaps before a frame whose header came just before it).
class ScanSink {
 public:
  virtual ~ScanSink() = default;
  virtual void frame(const Frame&) {}
  virtual void reading(const Reading&) {}
  virtual void gap(const Gap&) {}
};

// Reads a log as it streams past, in pieces of any size, keeping only the few hundred bytes a
// frame or a reading still needs. A frame is a PMI header followed by the 359 characters a
// complete decode reads; each complete frame is decoded once, through the grid's own cell table.
// A frame cut short by the end of the log or by the next header within its 359 characters is
// counted as incomplete. The readings are taken as the frame detection takes them: the 3, 5
// and 76 characters from 8 after the start of "VEL =   ", "BBT" and "FLT0".
class FrameScanner {
 public:
  FrameScanner(std::vector<ScanSink*> sinks, TimesReader* times);

  void feed(std::string_view bytes);
  // The log has ended: the last frame is handed on, and the gaps the times file still holds.
  void finish();

  std::uint64_t size() const { return base_ + buffer_.size(); }
  std::uint64_t complete() const { return complete_; }
  std::uint64_t incomplete() const { return incomplete_; }
  std::uint64_t stops() const { return stops_; }

 private:
  struct Finder {
    std::string_view pattern;
    std::uint64_t from = 0;  // every occurrence before this is handled
    std::optional<std::uint64_t> found;
  };
  struct Pending {
    std::uint64_t offset;
    std::optional<std::int64_t> utcMs;
    std::array<std::string, kFields> readings;
    std::uint64_t stops;
  };

  void process();
  void look(Finder& finder);
  void header(std::uint64_t at);
  void reading(std::size_t field, std::uint64_t at);
  void resolve(bool complete);
  std::optional<std::int64_t> timeAt(std::uint64_t offset);
  std::string_view bytes(std::uint64_t from, std::uint64_t length) const;
  void compact();

  std::vector<ScanSink*> sinks_;
  TimesReader* times_;
  std::string buffer_;
  std::uint64_t base_ = 0;  // the log offset of buffer_[0]
  bool ended_ = false;
  std::array<Finder, 1 + kFields> finders_;  // the header, then the readings' markers
  std::optional<Pending> pending_;
  std::array<std::string, kFields> latest_;
  std::string velocity_;  // the velocity as the field would show it
  std::uint64_t complete_ = 0;
  std::uint64_t incomplete_ = 0;
  std::uint64_t stops_ = 0;
};

}  // namespace kestrava::decode
