#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace kestrava::link {

// The received text of the last 30 minutes, chunk by chunk as the log writer would have written
// it, each chunk with its arrival time. The text and its bookkeeping together stay within
// 16 MiB: the oldest chunks go first, and a single chunk larger than that keeps its tail.
class RecentText {
 public:
  static constexpr std::int64_t kKeepMs = 30 * 60 * 1000;
  static constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;

  // A chunk that arrived at `utcMs` (wall clock) and `nowMs` (the platform's monotonic clock).
  void add(std::string_view chunk, std::int64_t utcMs, std::int64_t nowMs);
  // Every chunk still within 30 minutes of `nowMs`, oldest first, with its arrival time.
  void forEach(std::int64_t nowMs,
               const std::function<void(std::string_view chunk, std::int64_t utcMs)>& each);
  // No chunk within 30 minutes of `nowMs`.
  bool empty(std::int64_t nowMs) {
    expire(nowMs);
    return entries_.empty();
  }
  // Text plus bookkeeping now held.
  std::size_t bytes() const { return static_cast<std::size_t>(tail_ - head_) + held_; }
  std::size_t chunks() const { return entries_.size(); }

 private:
  struct Entry {
    std::uint64_t start;  // position of its first byte in all text ever added
    std::int64_t utcMs;
    std::int64_t nowMs;
  };
  static constexpr std::size_t kBlock = 64 * 1024;
  static constexpr std::size_t kEntryBytes = sizeof(Entry);

  void expire(std::int64_t nowMs);
  void dropOldest();
  std::uint64_t endOf(std::size_t entry) const;

  std::deque<std::string> blocks_;  // the text, in blocks of kBlock
  std::uint64_t blocksStart_ = 0;   // position of blocks_.front()[0]
  std::uint64_t head_ = 0;          // position of the oldest byte kept
  std::uint64_t tail_ = 0;          // position after the newest byte
  std::deque<Entry> entries_;
  std::size_t held_ = 0;  // bookkeeping counted against kMaxBytes
};

}  // namespace kestrava::link
