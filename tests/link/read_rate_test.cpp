#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "link/qt/read_rate.h"

namespace kestrava::link {
namespace {

// 2,048 bytes within 100 ms make a line fast, as the serial component counts it.
constexpr std::int64_t kFast = 2048;
constexpr std::int64_t kWindow = 100;

struct Case {
  const char* name;
  std::vector<std::pair<std::int64_t, std::int64_t>> reads;  // (at ms, bytes)
  std::int64_t askedAt;
  bool fast;
};

class ReadRateTest : public ::testing::TestWithParam<Case> {};

TEST_P(ReadRateTest, FastOnlyWhileAWindowNearNowBroughtEnough) {
  const Case& c = GetParam();
  ReadRate rate(kFast, kWindow);
  for (const auto& [at, bytes] : c.reads) rate.count(bytes, at);
  EXPECT_EQ(rate.fast(c.askedAt), c.fast);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ReadRateTest,
    ::testing::Values(Case{"nothing read yet", {}, 0, false},
                      Case{"a trickle", {{0, 6}, {50, 6}, {100, 6}, {150, 6}}, 160, false},
                      // A flood read in pieces under the hold's limit: each piece alone is small.
                      Case{"small pieces adding up within a window",
                           {{0, 1000}, {20, 1000}, {40, 100}},
                           50,
                           true},
                      Case{"one big read", {{0, 4096}}, 10, true},
                      Case{"just under the mark", {{0, 1000}, {50, 1047}}, 60, false},
                      // The window that brought enough is the last one: still fast in the next.
                      Case{"the last window was fast", {{0, 2048}, {120, 10}}, 150, true},
                      Case{"the present window ended fast", {{0, 2048}}, 150, true},
                      Case{"two windows later", {{0, 2048}}, 200, false},
                      // A quiet window between them: what came before is forgotten.
                      Case{"a quiet window in between", {{0, 2048}, {250, 10}}, 260, false}),
    [](const ::testing::TestParamInfo<Case>& info) {
      std::string name = info.param.name;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

}  // namespace
}  // namespace kestrava::link
