/*
 * Keeps received chunks in a deque of fixed-size text blocks, addressed by absolute positions that
 * only grow, with one Entry per chunk holding its start and times. add expires old entries, trims
 * and drops to stay within kMaxBytes, then appends; forEach rebuilds each entry's text from the
 * blocks between its start and the next entry's start. dropOldest moves head_ forward and frees
 * every block that lies wholly before it.
 */
#include "link/recent_text.h"

#include <algorithm>

namespace kestrava::link {

void RecentText::add(std::string_view chunk, std::int64_t utcMs, std::int64_t nowMs) {
  if (chunk.empty()) return;
  expire(nowMs);
  // A chunk that alone would exceed the limit keeps only its last kMaxBytes - kEntryBytes bytes,
  // so it fits once every other entry is dropped.
  if (chunk.size() + kEntryBytes > kMaxBytes)
    chunk = chunk.substr(chunk.size() - (kMaxBytes - kEntryBytes));
  while (!entries_.empty() && bytes() + chunk.size() + kEntryBytes > kMaxBytes) dropOldest();
  entries_.push_back({tail_, utcMs, nowMs});
  held_ += kEntryBytes;
  while (!chunk.empty()) {
    if (blocks_.empty() || blocks_.back().size() == kBlock) {
      blocks_.emplace_back();
      blocks_.back().reserve(kBlock);
    }
    std::string& block = blocks_.back();
    const std::size_t n = std::min(chunk.size(), kBlock - block.size());
    block.append(chunk.substr(0, n));
    chunk.remove_prefix(n);
    tail_ += n;
  }
}

void RecentText::forEach(
    std::int64_t nowMs,
    const std::function<void(std::string_view chunk, std::int64_t utcMs)>& each) {
  expire(nowMs);
  std::string text;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    text.clear();
    for (std::uint64_t at = entries_[i].start, end = endOf(i); at < end;) {
      const std::uint64_t inBlocks = at - blocksStart_;
      const std::string& block = blocks_[static_cast<std::size_t>(inBlocks / kBlock)];
      const std::size_t from = static_cast<std::size_t>(inBlocks % kBlock);
      const std::size_t n =
          static_cast<std::size_t>(std::min<std::uint64_t>(end - at, block.size() - from));
      text.append(block, from, n);
      at += n;
    }
    each(text, entries_[i].utcMs);
  }
}

void RecentText::expire(std::int64_t nowMs) {
  while (!entries_.empty() && entries_.front().nowMs < nowMs - kKeepMs) dropOldest();
}

void RecentText::dropOldest() {
  entries_.pop_front();
  held_ -= kEntryBytes;
  head_ = entries_.empty() ? tail_ : entries_.front().start;
  while (!blocks_.empty() && blocksStart_ + kBlock <= head_) {
    blocksStart_ += kBlock;
    blocks_.pop_front();
  }
  // With nothing left, all positions collapse to tail_, so the next block begins exactly at
  // blocksStart_ and the division in forEach stays aligned.
  if (entries_.empty()) {
    blocks_.clear();
    blocksStart_ = head_ = tail_;
  }
}

std::uint64_t RecentText::endOf(std::size_t entry) const {
  return entry + 1 < entries_.size() ? entries_[entry + 1].start : tail_;
}

}  // namespace kestrava::link
