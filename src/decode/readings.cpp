/*
 * Interprets the text of the flt0 and velocity readings after dropping leading blanks.
 */
#include "decode/readings.h"

namespace kestrava::decode {
namespace {

std::string_view withoutLeadingBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

}  // namespace

bool noActiveFault(std::string_view flt0) {
  return withoutLeadingBlanks(flt0).substr(0, kNoActiveFault.size()) == kNoActiveFault;
}

std::optional<int> velocityFpm(std::string_view vel) {
  const std::string_view digits = withoutLeadingBlanks(vel);
  if (digits.empty()) return std::nullopt;
  int value = 0;
  for (const char c : digits) {
    // Digits only: "  0" gives 0, " 12" gives 12, and "-5" gives no value.
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace kestrava::decode
