#include "runtime/text_diff.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace kestrava::form {
namespace {

// The plain definition: longest common head, then the longest common tail of what is left.
CommonEnds reference(std::string_view a, std::string_view b) {
  const std::size_t limit = std::min(a.size(), b.size());
  CommonEnds ends;
  while (ends.head < limit && a[ends.head] == b[ends.head]) ++ends.head;
  while (ends.tail < limit - ends.head &&
         a[a.size() - 1 - ends.tail] == b[b.size() - 1 - ends.tail]) {
    ++ends.tail;
  }
  return ends;
}

struct Case {
  const char* what;
  std::string a, b;
  std::size_t head, tail;
};

TEST(CommonEnds, TheTerminalsChanges) {
  const std::string line(100, 'x');
  const std::string term = std::string(200, 'a') + line;
  const Case cases[] = {
      {"same text", term, term, term.size(), 0},
      {"both empty", "", "", 0, 0},
      {"from empty", "", term, 0, 0},
      {"appended", term, term + "new", term.size(), 0},
      {"head dropped", "dropped:" + term, term, 0, term.size()},
      {"one character replaced", term, term.substr(0, term.size() - 1) + "y", term.size() - 1, 0},
      {"inserted in the middle", "head-tail", "head-MIDDLE-tail", 5, 4},
      // A run of one letter: the head takes all of the shorter text, so no tail overlaps it.
      {"overlapping ends", std::string(130, 'a'), std::string(131, 'a'), 130, 0},
  };
  for (const Case& c : cases) {
    const CommonEnds ends = commonEnds(c.a, c.b);
    EXPECT_EQ(ends.head, c.head) << c.what;
    EXPECT_EQ(ends.tail, c.tail) << c.what;
  }
}

// Texts of a two-letter alphabet and lengths across the block size agree with the definition.
TEST(CommonEnds, AgreesWithTheDefinitionOnRandomTexts) {
  std::mt19937 rng(7);
  for (int i = 0; i < 20000; ++i) {
    std::string a(rng() % 300, 'a');
    for (char& c : a) c = "ab"[rng() % 2 ? 0 : (rng() % 8 == 0)];
    std::string b = a;
    // An edit somewhere: some characters out, some in.
    const std::size_t at = b.empty() ? 0 : rng() % b.size();
    b.erase(at, std::min<std::size_t>(rng() % 80, b.size() - at));
    b.insert(at, std::string(rng() % 80, "ab"[rng() % 2]));
    const CommonEnds got = commonEnds(a, b);
    const CommonEnds want = reference(a, b);
    ASSERT_EQ(got.head, want.head) << a << " / " << b;
    ASSERT_EQ(got.tail, want.tail) << a << " / " << b;
  }
}

// A full terminal drops its oldest 4096 characters and gains a chunk in the same frame.
TEST(DroppedHead, FindsWhereTheNewTextCarriesOn) {
  std::string numbered;
  for (int i = 0; numbered.size() < 16384; ++i) numbered += "line " + std::to_string(i) + "\r\n";
  const std::string rest = numbered.substr(4096);
  // A controller's answer, the same at every poll, and what changes between two of them.
  const std::string answer = "> PMII\r\n" + std::string(70, '0') + "\r\n";
  const std::string moving = "VEL =   12\r\n", stopped = "VEL =    0\r\n";
  const struct {
    const char* what;
    std::string a, b;
    std::size_t dropped;
  } cases[] = {
      {"trimmed and appended", numbered, rest + "new\r\n", 4096},
      {"head dropped only", numbered, rest, 4096},
      {"appended only", numbered, numbered + "new", 0},
      {"shorter than the probe", numbered, "line 1", 0},
      {"nothing in common", numbered, std::string(100, '#'), 0},
      // Repeating text: the first place that fits, which leaves less for the replacement.
      {"repeating text", std::string(10, 'x') + std::string(500, 'a'), std::string(300, 'a'), 10},
      // The answer that begins the new text stood at the old text's head as well, and in
      // between: the place from which the old text carries on into the new one is the one.
      {"the same answer at the head", answer + moving + answer + moving + answer + stopped,
       answer + stopped + "new\r\n", 2 * (answer.size() + moving.size())},
      {"the same answer before the dropped head", "#" + answer + moving + answer + stopped,
       answer + stopped, 1 + answer.size() + moving.size()},
  };
  for (const auto& c : cases) EXPECT_EQ(droppedHead(c.a, c.b), c.dropped) << c.what;
}

// The edits a widget makes, applied to what it shows, give the new text.
TEST(EditsBetween, TurnWhatIsShownIntoTheText) {
  std::string numbered;
  for (int i = 0; numbered.size() < 16384; ++i) numbered += "line " + std::to_string(i) + "\r\n";
  const struct {
    const char* what;
    std::string shown, text;
    std::size_t dropped, from, to;
  } cases[] = {
      {"trimmed and appended", numbered, numbered.substr(4096) + "new\r\n", 4096,
       numbered.size() - 4096, numbered.size() - 4096},
      {"a character replaced inside", "abcdef", "abXdef", 0, 2, 3},
      {"all new", "abc", "xyz", 0, 0, 3},
  };
  for (const auto& c : cases) {
    const TextEdits e = editsBetween(c.shown, c.text);
    EXPECT_EQ(e.dropped, c.dropped) << c.what;
    EXPECT_EQ(e.from, c.from) << c.what;
    EXPECT_EQ(e.to, c.to) << c.what;
    std::string applied = c.shown.substr(e.dropped);
    applied.replace(e.from, e.to - e.from, e.insert);
    EXPECT_EQ(applied, c.text) << c.what;
  }
}

}  // namespace
}  // namespace kestrava::form
