#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/files.h"

namespace kestrava::link {

// The arrival times beside a communications log: a plain text file named after the log with
// ".times" appended, one line for each chunk written to the log:
//
//   <the log's length before the chunk> <the chunk's arrival, UTC milliseconds since 1970>\n
//
// The log itself is never touched; the replay reads the log alone.
inline constexpr const char* kTimesSuffix = ".times";
inline std::string timesPathFor(const std::string& logPath) {
  return logPath + kTimesSuffix;
}
std::string timesLine(std::uint64_t offset, std::int64_t utcMs);

// The length of the file at `path` (a UTF-8 name), or why it cannot be had.
form::FileError fileLength(const std::string& path, std::uint64_t& length);

// A times file being written. Each line goes straight to the system, as the log's chunks do,
// so a process that dies leaves every line it wrote. Arrival times never go back in the file:
// a wall clock set back repeats the latest time until it catches up.
class TimesFile {
 public:
  // Starts recording beside the log at `logPath`, which is now `logLength` long. Beside an
  // empty log the times file starts empty (one left over from an earlier log of that name is
  // deleted); beside a longer one lines are appended.
  form::FileError start(const std::string& logPath, std::uint64_t logLength);
  bool recording() const { return recording_; }
  // A failure stops the recording; nothing more is written to the file.
  form::FileError record(std::uint64_t offset, std::int64_t utcMs);
  // Many lines in one write.
  struct Arrival {
    std::uint64_t offset;
    std::int64_t utcMs;
  };
  form::FileError record(const std::vector<Arrival>& arrivals);
  void stop();

 private:
  static constexpr std::int16_t kNumber = 1;
  form::Files files_;  // a table of its own: the windows' file numbers stay as they are
  bool recording_ = false;
  std::int64_t latestUtc_ = 0;
  bool anyLine_ = false;
};

}  // namespace kestrava::link
