/*
 * These tests cover RecentText, which keeps text chunks that each carry a wall-clock time and are
 * added at a monotonic time. Chunks are kept for thirty minutes of monotonic time, within a byte
 * bound kMaxBytes that counts bookkeeping as well as text. The kept helper collects, in order,
 * what forEach visits at a given monotonic now, so each test can compare the whole kept list at
 * once.
 */
#include <gtest/gtest.h>

#include "link/recent_text.h"

namespace kestrava::link {
namespace {

constexpr std::int64_t kMinute = 60'000;

// Each visited view is copied into a std::string so the returned list owns its text.
std::vector<std::pair<std::string, std::int64_t>> kept(RecentText& recent, std::int64_t nowMs) {
  std::vector<std::pair<std::string, std::int64_t>> all;
  recent.forEach(nowMs, [&](std::string_view chunk, std::int64_t utcMs) {
    all.emplace_back(std::string(chunk), utcMs);
  });
  return all;
}

TEST(RecentText, KeepsTheLastThirtyMinutesOnTheMonotonicClock) {
  RecentText recent;
  recent.add("early", 1000, 0);
  recent.add("", 1500, 1);  // nothing reached the log: nothing to keep
  recent.add("middle", 2000, 10 * kMinute);
  recent.add("late", 3000, 29 * kMinute);
  using Kept = std::vector<std::pair<std::string, std::int64_t>>;
  EXPECT_EQ(kept(recent, 30 * kMinute), (Kept{{"early", 1000}, {"middle", 2000}, {"late", 3000}}))
      << "exactly 30 minutes old is still recent";
  // One millisecond past thirty minutes, "early" (added at monotonic 0) is dropped.
  EXPECT_EQ(kept(recent, 30 * kMinute + 1), (Kept{{"middle", 2000}, {"late", 3000}}));
  // The wall clock plays no part in what is kept: it may jump either way.
  recent.add("now", -5, 39 * kMinute);
  // At 41 minutes "middle" (added at 10) is 31 minutes old and goes, while "late" (at 29) stays;
  // "now" keeps its wall time of -5 as given.
  EXPECT_EQ(kept(recent, 41 * kMinute), (Kept{{"late", 3000}, {"now", -5}}));
  // At 70 minutes even "now" (added at 39) is 31 minutes old, and bytes() falls back to 0.
  EXPECT_EQ(kept(recent, 70 * kMinute), Kept{});
  EXPECT_EQ(recent.bytes(), 0u);
}

TEST(RecentText, AtMostSixteenMebibytesTheOldestGoingFirst) {
  RecentText recent;
  constexpr std::size_t kMiB = 1024 * 1024;
  // Twenty chunks of 1 MiB, lettered 'a' onward, each with wall and monotonic time i.
  for (int i = 0; i < 20; ++i) recent.add(std::string(kMiB, static_cast<char>('a' + i)), i, i);
  EXPECT_LE(recent.bytes(), RecentText::kMaxBytes);
  const auto all = kept(recent, 20);
  ASSERT_EQ(all.size(), 15u) << "fifteen whole chunks and their bookkeeping fit";
  for (std::size_t k = 0; k < all.size(); ++k) {
    // The five oldest ('a' to 'e') were evicted, so kept chunk k holds letter 'a' + 5 + k.
    EXPECT_EQ(all[k].first, std::string(kMiB, static_cast<char>('a' + 5 + k))) << k;
    EXPECT_EQ(all[k].second, static_cast<std::int64_t>(5 + k));
  }
  // Tiny chunks: the bookkeeping counts against the bound too.
  RecentText tiny;
  for (std::size_t i = 0; i < RecentText::kMaxBytes / 8; ++i) tiny.add("x", 0, 0);
  EXPECT_LE(tiny.bytes(), RecentText::kMaxBytes);
  // If each one-byte chunk cost 8 bytes or less, all kMaxBytes / 8 would fit; fewer are kept.
  EXPECT_LT(tiny.chunks(), RecentText::kMaxBytes / 8);
  // One chunk larger than the bound keeps its newest part.
  std::string huge(RecentText::kMaxBytes + 10, 'o');
  huge.back() = 'N';
  // At monotonic 30 the older chunks (0 to 19) are still recent, so only the byte bound removes
  // them, leaving the tail of huge.
  recent.add(huge, 99, 30);
  const auto last = kept(recent, 30);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0].first.back(), 'N');
  EXPECT_LE(recent.bytes(), RecentText::kMaxBytes);
}

}  // namespace
}  // namespace kestrava::link
