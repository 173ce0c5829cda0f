#pragma once

#include <cstdint>
#include <string>

namespace kestrava::decode {

// Milliseconds since 1970 as ISO 8601 UTC with milliseconds: "2026-12-12T09:41:07.250Z".
std::string isoUtc(std::int64_t utcMs);

// How a person sees the visit's times: in UTC (the default) or in the machine's local time, each
// time with its offset from UTC at that instant ("2026-12-12T10:41:07.250+01:00").
class TimeShown {
 public:
  explicit TimeShown(bool local = false) : local_(local) {}

  bool local() const { return local_; }
  // The local time's offset from UTC at `utcMs`, in minutes; 0 in UTC.
  int offsetMinutes(std::int64_t utcMs) const;
  // The full time with milliseconds and its zone ("Z" in UTC).
  std::string stamp(std::int64_t utcMs) const;
  // The time of day, "09:41" or with `seconds` "09:41:07".
  std::string clock(std::int64_t utcMs, bool seconds) const;
  // The zone's name for a reader: "UTC", or "local time, UTC+01:00" with the offset at `utcMs`.
  std::string zone(std::int64_t utcMs) const;

 private:
  bool local_;
};

// A length of time: "0 h 10 min 04.211 s".
std::string duration(std::int64_t ms);

}  // namespace kestrava::decode
