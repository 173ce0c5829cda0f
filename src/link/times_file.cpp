/*
 * Writes the times file that sits beside a communications log, one line per logged chunk. start
 * opens the file for appending, emptying it first when the log is empty. record turns each arrival
 * into a line, holding the time steady so that it never goes backwards, and any write failure
 * stops the recording. fileLength gives callers the log's current length to pass to start.
 */
#include "link/times_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "runtime/utf8_path.h"

namespace kestrava::link {
// For example, offset 1024 and time 5000 give "1024 5000\n".
std::string timesLine(std::uint64_t offset, std::int64_t utcMs) {
  return std::to_string(offset) + ' ' + std::to_string(utcMs) + '\n';
}

// On failure `length` is left as it was, and the message names the path.
form::FileError fileLength(const std::string& path, std::uint64_t& length) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(form::utf8Path(path), error);
  if (error) return error.message() + ": " + path;
  length = size;
  return {};
}

// Any earlier recording is closed first, so calling start again simply moves the recording to the
// new log.
form::FileError TimesFile::start(const std::string& logPath, std::uint64_t logLength) {
  stop();
  const std::string path = timesPathFor(logPath);
  if (logLength == 0) {
    bool found = false;
    if (form::FileError e = form::Files::exists(path, found)) return e;
    if (found) {
      if (form::FileError e = form::Files::remove(path)) return e;
    }
  }
  if (form::FileError e = files_.openAppend(kNumber, path)) return e;
  recording_ = true;
  anyLine_ = false;
  return {};
}

form::FileError TimesFile::record(std::uint64_t offset, std::int64_t utcMs) {
  return record(std::vector<Arrival>{{offset, utcMs}});
}

// Times are clamped to the latest one seen since start. For example, 5000 then 4990 writes 5000
// both times. The first line after start takes its own time, because start clears anyLine_.
form::FileError TimesFile::record(const std::vector<Arrival>& arrivals) {
  if (!recording_) return std::string("Bad file number");
  std::string lines;
  for (const Arrival& a : arrivals) {
    latestUtc_ = anyLine_ ? std::max(latestUtc_, a.utcMs) : a.utcMs;
    anyLine_ = true;
    lines += timesLine(a.offset, latestUtc_);
  }
  if (form::FileError e = files_.write(kNumber, lines)) {
    stop();
    return e;
  }
  return {};
}

void TimesFile::stop() {
  files_.close(kNumber);
  recording_ = false;
}

}  // namespace kestrava::link
