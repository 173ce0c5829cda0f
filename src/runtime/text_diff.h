#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace kestrava::form {

// How two texts differ as one replacement: the length of their common head, and of their common
// tail after that head. The terminal's texts are 16 KB and mostly shifted or extended copies of
// each other, so both ends are compared a block at a time before the last block byte by byte.
struct CommonEnds {
  std::size_t head = 0;
  std::size_t tail = 0;
};

// The length of the common head of two texts, a block at a time.
inline std::size_t commonHead(std::string_view a, std::string_view b) {
  constexpr std::size_t kBlock = 64;
  const std::size_t limit = std::min(a.size(), b.size());
  std::size_t head = 0;
  while (head + kBlock <= limit && std::memcmp(a.data() + head, b.data() + head, kBlock) == 0) {
    head += kBlock;
  }
  while (head < limit && a[head] == b[head]) ++head;
  return head;
}

inline CommonEnds commonEnds(std::string_view a, std::string_view b) {
  constexpr std::size_t kBlock = 64;
  const std::size_t limit = std::min(a.size(), b.size());
  CommonEnds ends;
  ends.head = commonHead(a, b);
  const std::size_t room = limit - ends.head;
  while (ends.tail + kBlock <= room &&
         std::memcmp(a.data() + a.size() - ends.tail - kBlock,
                     b.data() + b.size() - ends.tail - kBlock, kBlock) == 0) {
    ends.tail += kBlock;
  }
  while (ends.tail < room && a[a.size() - 1 - ends.tail] == b[b.size() - 1 - ends.tail]) {
    ++ends.tail;
  }
  return ends;
}

// A full terminal drops its oldest text while new text arrives, so the two texts share neither
// end and one replacement would redo all of it. This finds how much of `a`'s head was dropped
// when `b` carries on from the rest of `a`: a place in `a` where `b`'s first 64 characters
// stand and from which `a` agrees with `b` to the end of the shorter. A controller repeats
// itself (the same answer to every poll), so those 64 characters may stand earlier in `a` too:
// up to kCandidates places are tried, the first that agrees to the end wins, else the one that
// agrees the longest. 0 when `b` starts as `a` does, is shorter than the probe, or is found
// nowhere. Any answer leaves a correct result to the replacement that follows; a good one keeps
// it small.
inline std::size_t droppedHead(std::string_view a, std::string_view b) {
  constexpr std::size_t kProbe = 64;
  constexpr int kCandidates = 16;
  if (b.size() < kProbe || a.size() <= kProbe) return 0;
  const std::string_view probe = b.substr(0, kProbe);
  std::size_t best = 0;
  std::size_t bestAgreement = 0;
  std::size_t at = a.substr(0, kProbe) == probe ? 0 : a.find(probe, 1);
  for (int tried = 0; tried < kCandidates && at != std::string_view::npos;
       ++tried, at = a.find(probe, at + 1)) {
    const std::size_t n = std::min(a.size() - at, b.size());
    const std::size_t agreement = commonHead(a.substr(at, n), b.substr(0, n));
    if (agreement == n) return at;
    if (agreement > bestAgreement) {
      best = at;
      bestAgreement = agreement;
    }
  }
  return best;
}

// What a widget showing `shown` does to show `text`: drop a head of `dropped` characters, then
// replace [from, to) of what stays with `insert` (a view into `text`).
struct TextEdits {
  std::size_t dropped = 0;
  std::size_t from = 0;
  std::size_t to = 0;
  std::string_view insert;
};

inline TextEdits editsBetween(std::string_view shown, std::string_view text) {
  TextEdits edits;
  edits.dropped = droppedHead(shown, text);
  const std::string_view kept = shown.substr(edits.dropped);
  const CommonEnds ends = commonEnds(kept, text);
  edits.from = ends.head;
  edits.to = kept.size() - ends.tail;
  edits.insert = text.substr(ends.head, text.size() - ends.head - ends.tail);
  return edits;
}

}  // namespace kestrava::form
