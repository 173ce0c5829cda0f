/*
 * Pairs chunk arrival times with log offsets. queued() gives each chunk the next byte range after
 * queuedEnd_. wrote() advances logLength_ and writes a line for every chunk now wholly in the log.
 * end() stops and forgets everything.
 */
#include "link/arrival_times.h"

namespace kestrava::link {

form::FileError ArrivalTimes::begin(const std::string& logPath) {
  end();
  std::uint64_t length = 0;
  if (form::FileError e = fileLength(logPath, length)) return e;
  if (form::FileError e = file_.start(logPath, length)) return e;
  // Both lengths start at the log's present size, so the new offsets continue after the bytes
  // already there.
  logLength_ = length;
  queuedEnd_ = length;
  return {};
}

void ArrivalTimes::queued(std::size_t size, std::int64_t utcMs) {
  if (!recording() || size == 0) return;
  pending_.push_back({queuedEnd_, queuedEnd_ + size, utcMs});
  queuedEnd_ += size;
}

form::FileError ArrivalTimes::wrote(std::size_t size) {
  if (!recording()) return {};
  logLength_ += size;
  // Example: with chunks 100–150 and 150–200 pending, a write bringing the log to 170 records the
  // first; the second waits.
  while (!pending_.empty() && pending_.front().end <= logLength_) {
    const Pending done = pending_.front();
    pending_.pop_front();
    if (form::FileError e = file_.record(done.offset, done.utcMs)) {
      end();
      return e;
    }
  }
  return {};
}

void ArrivalTimes::end() {
  file_.stop();
  pending_.clear();
  logLength_ = queuedEnd_ = 0;
}

}  // namespace kestrava::link
