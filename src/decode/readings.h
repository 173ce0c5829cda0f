#pragma once

#include <optional>
#include <string_view>

namespace kestrava::decode {

// The controller's own words for "there is no fault", at the start of a "flt0" reading.
inline constexpr std::string_view kNoActiveFault = "F00 NO ACTIVE FAULT";

// Whether a "flt0" reading says that no fault is active (leading blanks aside), rather than
// naming a fault.
bool noActiveFault(std::string_view flt0);

// A velocity reading in feet per minute: its digits after leading blanks. Empty for anything
// else (a reading cut short, letters), which tells no speed.
std::optional<int> velocityFpm(std::string_view vel);

}  // namespace kestrava::decode
