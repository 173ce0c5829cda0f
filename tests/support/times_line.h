#pragma once

#include <cstdint>
#include <string>

#include "runtime/testing/virtual_platform.h"

namespace kestrava::testing {

// The virtual wall clock at virtual time 0.
inline constexpr std::int64_t kStart = form::testing::VirtualPlatform::kUtcAtStartMs;

// A line of a times file: the log's length before a chunk and the chunk's arrival time.
inline std::string line(std::uint64_t offset, std::int64_t utcMs) {
  return std::to_string(offset) + " " + std::to_string(utcMs) + "\n";
}

}  // namespace kestrava::testing
