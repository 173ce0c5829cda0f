#pragma once

#include <cstdint>
#include <string>

namespace kestrava::decode {

// Milliseconds since 1970 as ISO 8601 UTC with milliseconds: "2026-12-12T09:41:07.250Z".
std::string isoUtc(std::int64_t utcMs);

}  // namespace kestrava::decode
