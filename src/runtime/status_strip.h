#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "signal.h"

namespace kestrava::form {

// A strip of text along the bottom edge of a window, below its designed client area: a line
// the program keeps of its own, which changes with events and with time alone (an age in
// seconds). The view asks for its text when `changed` fires and again after msUntilChange.
class StatusStrip {
 public:
  virtual ~StatusStrip() = default;

  // The strip's sections at `nowMs` (the platform's monotonic clock), in the order shown.
  // Text is UTF-8.
  virtual std::vector<std::string> sections(std::int64_t nowMs) const = 0;
  // Milliseconds from `nowMs` until the sections change with no event in between; -1 when
  // only an event changes them.
  virtual std::int64_t msUntilChange(std::int64_t nowMs) const = 0;

  Signal<> changed;  // an event may have changed the sections
};

}  // namespace kestrava::form
