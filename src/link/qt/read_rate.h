#pragma once

#include <cstdint>

namespace kestrava::link {

// How fast a line brings its bytes, counted in windows of `windowMs`: the line is fast while
// the present window, or the one just before it, brought `fastBytes` or more. A window that
// ends with nothing counted after it forgets what came before.
class ReadRate {
 public:
  ReadRate(std::int64_t fastBytes, std::int64_t windowMs)
      : fastBytes_(fastBytes), windowMs_(windowMs) {}

  void count(std::int64_t bytes, std::int64_t nowMs) {
    if (!counted_ || nowMs - windowStart_ >= windowMs_) {
      const bool adjacent = counted_ && nowMs - windowStart_ < 2 * windowMs_;
      lastWindowBytes_ = adjacent ? windowBytes_ : 0;
      windowBytes_ = 0;
      windowStart_ = nowMs;
      counted_ = true;
    }
    windowBytes_ += bytes;
  }

  bool fast(std::int64_t nowMs) const {
    if (!counted_) return false;
    const std::int64_t age = nowMs - windowStart_;
    if (age >= 2 * windowMs_) return false;
    if (age >= windowMs_) return windowBytes_ >= fastBytes_;  // the present window is now the last
    return windowBytes_ >= fastBytes_ || lastWindowBytes_ >= fastBytes_;
  }

 private:
  std::int64_t fastBytes_;
  std::int64_t windowMs_;
  bool counted_ = false;  // a window has begun
  std::int64_t windowStart_ = 0;
  std::int64_t windowBytes_ = 0;
  std::int64_t lastWindowBytes_ = 0;
};

}  // namespace kestrava::link
