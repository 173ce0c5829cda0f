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

inline CommonEnds commonEnds(std::string_view a, std::string_view b) {
  constexpr std::size_t kBlock = 64;
  const std::size_t limit = std::min(a.size(), b.size());
  CommonEnds ends;
  while (ends.head + kBlock <= limit &&
         std::memcmp(a.data() + ends.head, b.data() + ends.head, kBlock) == 0) {
    ends.head += kBlock;
  }
  while (ends.head < limit && a[ends.head] == b[ends.head]) ++ends.head;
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
// when `b` carries on from the rest of `a`: the first place in `a` where `b`'s first 64
// characters stand. 0 when `b` starts as `a` does, is shorter than that, or is found nowhere.
// Any answer leaves a correct result to the replacement that follows; a good one keeps it small.
inline std::size_t droppedHead(std::string_view a, std::string_view b) {
  constexpr std::size_t kProbe = 64;
  if (b.size() < kProbe || a.size() <= kProbe) return 0;
  const std::string_view probe = b.substr(0, kProbe);
  if (a.substr(0, kProbe) == probe) return 0;
  const std::size_t at = a.find(probe, 1);
  return at == std::string_view::npos ? 0 : at;
}

}  // namespace kestrava::form
