#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "link/times_file.h"

namespace kestrava::link {

// What the status line says when the times beside a log cannot be written; the reason follows.
inline constexpr const char* kTimesNotRecorded = "Arrival times are not being recorded: ";

// The times file of the open log, kept in step with the log writer: each chunk handed to the
// writer is noted with its arrival time, and its line is written once the whole chunk is in
// the log, so every line of the times file points at bytes the log holds.
class ArrivalTimes {
 public:
  // Begins beside the log just opened at `logPath`, from the log's present length. On failure
  // the log goes on without times.
  form::FileError begin(const std::string& logPath);
  bool recording() const { return file_.recording(); }
  // A chunk of `size` bytes handed to the log writer at `utcMs`, after every earlier one.
  void queued(std::size_t size, std::int64_t utcMs);
  // `size` more bytes reached the log. A failure stops the times; the log is not concerned.
  form::FileError wrote(std::size_t size);
  // The log is closed: chunks that did not reach it are forgotten.
  void end();

 private:
  struct Pending {
    std::uint64_t offset;
    std::uint64_t end;
    std::int64_t utcMs;
  };
  TimesFile file_;
  std::uint64_t logLength_ = 0;  // bytes the log holds
  std::uint64_t queuedEnd_ = 0;  // its length once every queued chunk is in
  std::deque<Pending> pending_;
};

}  // namespace kestrava::link
