/*
 * Turns millisecond instants into readable text using integer calendar arithmetic. partsOf splits
 * an instant into a civil date and time of day, and TimeShown shifts the instant by the local
 * offset before splitting when local time is wanted. That offset comes from reading the C
 * library's local broken-down time back as if it were UTC and subtracting the instant.
 */
#include "decode/iso_time.h"

#include <cstdio>
#include <ctime>

namespace kestrava::decode {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

// The civil date of a day counted from 1970-01-01 (proleptic Gregorian calendar).
void civil(std::int64_t days, std::int64_t& year, int& month, int& day) {
  // The count is shifted to start in March of year 0, so each leap day falls last in its year; an
  // era is 400 years of 146097 days. For days 0 the trace is era 4, dayOfEra 135080, yearOfEra
  // 369, dayOfYear 306, shifted 10, giving 1970-01-01.
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shifted = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
  month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
  year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// The day counted from 1970-01-01 of a civil date: the inverse of civil().
std::int64_t daysOf(std::int64_t year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

struct Parts {
  std::int64_t year = 0;
  int month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
};

Parts partsOf(std::int64_t ms) {
  std::int64_t days = ms / kMsPerDay;
  std::int64_t inDay = ms % kMsPerDay;
  // Division truncates toward zero, so -1 ms gives day 0 with remainder -1; this step moves it to
  // 1969-12-31 23:59:59.999.
  if (inDay < 0) {
    inDay += kMsPerDay;
    --days;
  }
  Parts p;
  civil(days, p.year, p.month, p.day);
  p.hour = static_cast<int>(inDay / 3'600'000);
  p.minute = static_cast<int>(inDay / 60'000 % 60);
  p.second = static_cast<int>(inDay / 1000 % 60);
  p.ms = static_cast<int>(inDay % 1000);
  return p;
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  // Rounds toward negative infinity: -1500 / 1000 gives -2, so a time before 1970 maps to the
  // second that holds it.
  return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

std::string offsetText(int minutes) {
  // -330 minutes gives "-05:30".
  const int magnitude = minutes < 0 ? -minutes : minutes;
  char text[16];
  std::snprintf(text, sizeof text, "%c%02d:%02d", minutes < 0 ? '-' : '+', magnitude / 60,
                magnitude % 60);
  return text;
}

}  // namespace

std::string isoUtc(std::int64_t utcMs) {
  return TimeShown(false).stamp(utcMs);
}

int TimeShown::offsetMinutes(std::int64_t utcMs) const {
  if (!local_) return 0;
  const auto seconds = static_cast<std::time_t>(floorDiv(utcMs, 1000));
  std::tm local{};
#ifdef _WIN32
  // A failed conversion gives offset 0, the same as UTC.
  if (localtime_s(&local, &seconds) != 0) return 0;
#else
  if (!localtime_r(&seconds, &local)) return 0;
#endif
  // The local wall clock read as if it were UTC, less the instant: the offset.
  const std::int64_t wall =
      daysOf(local.tm_year + 1900LL, local.tm_mon + 1, local.tm_mday) * 86400 +
      local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  // At UTC+01:00 the wall reading is 3600 s ahead of the instant, which gives 60.
  return static_cast<int>((wall - static_cast<std::int64_t>(seconds)) / 60);
}

std::string TimeShown::stamp(std::int64_t utcMs) const {
  const int offset = offsetMinutes(utcMs);
  const Parts p = partsOf(utcMs + offset * 60'000LL);
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02d.%03d",
                static_cast<long long>(p.year), p.month, p.day, p.hour, p.minute, p.second, p.ms);
  return text + (local_ ? offsetText(offset) : std::string("Z"));
}

std::string TimeShown::clock(std::int64_t utcMs, bool seconds) const {
  const Parts p = partsOf(utcMs + offsetMinutes(utcMs) * 60'000LL);
  char text[16];
  if (seconds) {
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", p.hour, p.minute, p.second);
  } else {
    std::snprintf(text, sizeof text, "%02d:%02d", p.hour, p.minute);
  }
  return text;
}

std::string TimeShown::zone(std::int64_t utcMs) const {
  if (!local_) return "UTC";
  return "local time, UTC" + offsetText(offsetMinutes(utcMs));
}

std::string duration(std::int64_t ms) {
  const std::int64_t seconds = ms / 1000;
  char text[64];
  // 3723004 ms gives "1 h 02 min 03.004 s"; hours are not wrapped into days.
  std::snprintf(text, sizeof text, "%lld h %02lld min %02lld.%03lld s",
                static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                static_cast<long long>(seconds % 60), static_cast<long long>(ms % 1000));
  return text;
}

}  // namespace kestrava::decode
