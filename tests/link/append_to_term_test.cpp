#include <gtest/gtest.h>

#include <random>

#include "support/harness.h"
#include "support/reference_filter.h"

namespace kestrava {
namespace {

using testing::Harness;

struct AppendCase {
  const char* name;
  std::string box;
  std::string chunk;
  std::string expectBox;
  std::string expectText1;
};

void PrintTo(const AppendCase& c, std::ostream* os) {
  *os << c.name;
}

class AppendToTermTable : public ::testing::TestWithParam<AppendCase> {};

TEST_P(AppendToTermTable, FiltersAndInserts) {
  const AppendCase& c = GetParam();
  Harness h;
  Form1& f = h.form1();
  f.Term.setText(c.box);
  std::string chunk = c.chunk;
  f.AppendToTerm(f.Term, chunk);
  EXPECT_EQ(f.Term.text(), c.expectBox);
  EXPECT_EQ(f.Text1.text(), c.expectText1);
  EXPECT_EQ(f.Term.selStart(), f.Term.length()) << "the caret ends after the insertion";
}

const std::string k16383(16383, 'q');
// Text whose every place differs from its neighbours', so a cut in the wrong place shows.
std::string counting(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; s.size() < n; ++i) s += std::to_string(i) + ' ';
  s.resize(n);
  return s;
}
std::string startsAt4096() {
  std::string s(16384, 'q');
  s[4095] = 'A';
  s[4096] = 'B';
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, AppendToTermTable,
    ::testing::Values(
        AppendCase{"CrLfKept", "", "AB\r\nC", "AB\r\nC", "AB\r\nC"},
        AppendCase{"LoneLfDropped", "", "abc\n", "abc", "abc"},
        AppendCase{"LfCrBecomesCrLf", "", "\n\r", "\r\n", "\r\n"},
        AppendCase{"LoneCrGetsLf", "", "A\rB", "A\r\nB", "A\r\nB"},
        AppendCase{"TwoCrs", "x", "\r\r", "x\r\n\r\n", "\r\n\r\n"},
        AppendCase{"BackspaceInsideChunk", "", "ab\bc", "ac", "ac"},
        AppendCase{"BackspaceEatsWholeChunk", "", "a\b", "", ""},
        AppendCase{"LeadingBackspaceReplacesLast", "hello", "\bX", "hellX", "X"},
        AppendCase{"TwoLeadingBackspacesReplaceOne", "hello", "\b\bX", "hellX", "X"},
        AppendCase{"LoneBackspaceErasesLast", "hello", "\b", "hell", ""},
        AppendCase{"BackspacesPastTheChunkStart", "hello", "ab\b\b\bX", "hellX", "X"},
        AppendCase{"LeadingBackspaceOnEmptyBoxFails", "", "\bX", "X", "X"},
        AppendCase{"EmptyChunk", "keep", "", "keep", ""},
        AppendCase{"ControlBytesPass", "", std::string("\x00\x07\x1b\xff", 4),
                   std::string("\x00\x07\x1b\xff", 4), std::string("\x00\x07\x1b\xff", 4)},
        AppendCase{"NoTrimAt16383", k16383, "Z", k16383 + "Z", "Z"},
        AppendCase{"TrimAt16384", startsAt4096(), "Z", startsAt4096().substr(4096) + "Z", "Z"},
        // A box a long chunk took past the limit: 4096s go until it is under the limit again.
        AppendCase{"TrimAt20479", counting(20479), "Z", counting(20479).substr(4096) + "Z", "Z"},
        AppendCase{"TrimsTwiceAt20480", counting(20480), "Z", counting(20480).substr(8192) + "Z",
                   "Z"},
        AppendCase{"TrimsTwiceAt24575", counting(24575), "Z", counting(24575).substr(8192) + "Z",
                   "Z"},
        AppendCase{"TrimsThriceAt24576", counting(24576), "Z", counting(24576).substr(12288) + "Z",
                   "Z"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppendToTerm, FrameWindowIsAssignedTwiceWhenItOverflows) {
  Harness h;
  Form1& f = h.form1();
  std::vector<std::size_t> lengths;
  f.Text1.setText(std::string(417, '.'));
  f.Text1.Change = [&] { lengths.push_back(f.Text1.text().size()); };
  std::string chunk = "abc";
  f.AppendToTerm(f.Term, chunk);
  EXPECT_EQ(lengths, (std::vector<std::size_t>{420, 418}));
  EXPECT_EQ(f.Text1.text().substr(415), "abc");
}

// A fast line read a few kilobytes at a time: every chunk longer than one trim.
TEST(AppendToTerm, AFloodOfLongChunksKeepsTheBoxBounded) {
  Harness h;
  Form1& f = h.form1();
  std::string all;
  for (int n = 0; n < 200; ++n) {
    std::string chunk = counting(4097 + static_cast<std::size_t>(n) * 97 % 14000);
    const std::size_t size = chunk.size();
    all += chunk;
    f.AppendToTerm(f.Term, chunk);
    ASSERT_LT(f.Term.length(), 16384 + static_cast<int>(size)) << "chunk " << n;
    const std::size_t dropped = all.size() - static_cast<std::size_t>(f.Term.length());
    ASSERT_EQ(dropped % 4096, 0u) << "chunk " << n << ": the head goes 4096 characters at a time";
    // No more goes than brings it under the limit: what stayed before this chunk is 12288
    // characters or more once the box was full.
    ASSERT_GE(static_cast<std::size_t>(f.Term.length()) - size,
              std::min<std::size_t>(all.size() - size, 12288))
        << "chunk " << n;
    ASSERT_EQ(f.Term.text(), all.substr(dropped)) << "chunk " << n;
  }
}

TEST(AppendToTerm, AnySequenceOfChunksMatchesTheStepsAndKeepsTheBounds) {
  Harness h;
  Form1& f = h.form1();
  std::mt19937 rng(2024);
  std::string box;
  std::string allFiltered;
  const char alphabet[] = {'a', 'b', '\r', '\n', 'x', '\x7f', '\b'};
  int severalHeads = 0;  // trims that dropped more than one head
  for (int n = 0; n < 3000; ++n) {
    // Now and then a long chunk, some longer than a trim (a fast line's reads).
    std::string chunk(rng() % (n % 50 == 0 ? 9000 : 64), ' ');
    // Every other chunk has no backspace, as most chunks of a controller have none.
    const std::size_t letters = sizeof(alphabet) - (n % 2 == 0 ? 0 : 1);
    for (char& c : chunk) c = alphabet[rng() % letters];
    // Reference: trim, then filter against the length after trimming.
    for (int heads = 0; box.size() >= 16384; ++heads) {
      box.erase(0, 4096);
      if (heads == 1) ++severalHeads;
    }
    bool leading = false;
    const std::string filtered = testing::referenceFilter(chunk, &leading);
    if (leading && !box.empty()) box.pop_back();  // the leading backspace's selection
    box += filtered;
    allFiltered += filtered;

    f.AppendToTerm(f.Term, chunk);
    ASSERT_EQ(chunk, filtered) << "chunk " << n;
    ASSERT_EQ(f.Term.text(), box) << "chunk " << n;
    ASSERT_LT(f.Term.length(), 16384 + static_cast<int>(filtered.size()) + 1);
    const std::size_t keep = std::min<std::size_t>(418, allFiltered.size());
    ASSERT_EQ(f.Text1.text(), allFiltered.substr(allFiltered.size() - keep)) << "chunk " << n;
  }
  EXPECT_GT(severalHeads, 0) << "no long chunk took the box a whole trim past its limit";
}

}  // namespace
}  // namespace kestrava
