/*
 * Checks TextBox editing on a window that holds the multi-line box and the single-line line.
 * Change runs only when the text really changes. The caret and selection are clamped into the
 * text, and setSelText and keyPress edit at the selection. Every byte value is kept as written.
 * The edited signal reports changes precisely enough to rebuild the text, and dropHead leaves the
 * box exactly as an assignment of the remaining text would.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "runtime/application.h"
#include "runtime/testing/virtual_platform.h"

namespace kestrava::form {
namespace {

struct BoxWindow : Window {
  explicit BoxWindow(Application& app) : Window(app, "W", "W") {}
  TextBox box{*this, "box", {}, true};
  TextBox line{*this, "line", {}, false};
};

class TextBoxTest : public ::testing::Test {
 protected:
  testing::VirtualPlatform platform;
  Application app{platform};
  BoxWindow& w = app.load<BoxWindow>([this] { return std::make_unique<BoxWindow>(app); });
  TextBox& box = w.box;
  int changes = 0;
  // The fixture's Change counter is wired to box only; tests that also use line wire their own.
  void SetUp() override {
    box.Change = [this] { ++changes; };
  }
};

// Replacing an empty selection with "" leaves the text unchanged, so the count stays at 1.
TEST_F(TextBoxTest, AssigningTheSameTextRunsNoChange) {
  box.setText("abc");
  box.setText("abc");
  EXPECT_EQ(changes, 1);
  box.setSelStart(3);
  box.setSelText("");
  EXPECT_EQ(changes, 1);
}

TEST_F(TextBoxTest, ChangeRunsInsideTheAssignmentAndSeesTheNewText) {
  std::string seen;
  box.Change = [&] { seen = box.text(); };
  box.setText("new");
  EXPECT_EQ(seen, "new");
}

TEST_F(TextBoxTest, SettingTheTextPutsTheCaretAtTheStart) {
  box.setText("hello");
  box.setSelStart(5);
  box.setText("hello world");
  EXPECT_EQ(box.selStart(), 0);
  EXPECT_EQ(box.selLength(), 0);
}

// -1 is refused and changes nothing. 99 is clamped to the end at 5 and clears the selection. From
// 3 in "hello", a length of 10 is clamped to 2, which selects "lo".
TEST_F(TextBoxTest, SelectionStartRefusesNegativeAndStopsAtTheEnd) {
  box.setText("hello");
  box.setSelStart(2);
  box.setSelLength(2);
  EXPECT_FALSE(box.setSelStart(-1));
  EXPECT_EQ(box.selStart(), 2);
  EXPECT_EQ(box.selLength(), 2) << "a refused value changes nothing";
  EXPECT_TRUE(box.setSelStart(99));
  EXPECT_EQ(box.selStart(), 5);
  EXPECT_EQ(box.selLength(), 0);
  box.setSelStart(3);
  EXPECT_FALSE(box.setSelLength(-2));
  EXPECT_TRUE(box.setSelLength(10));
  EXPECT_EQ(box.selLength(), 2);
  EXPECT_EQ(box.selText(), "lo");
}

// "ell" at 1 is replaced by "ipp", giving "hippo", and the caret lands at 1 + 3 = 4. setText and
// setSelText each count one change.
TEST_F(TextBoxTest, SelectedTextIsReplacedAndTheCaretFollowsTheInsertion) {
  box.setText("hello");
  box.setSelStart(1);
  box.setSelLength(3);
  box.setSelText("ipp");
  EXPECT_EQ(box.text(), "hippo");
  EXPECT_EQ(box.selStart(), 4);
  EXPECT_EQ(box.selLength(), 0);
  EXPECT_EQ(changes, 2);
}

// From "ab" with the caret at 2: 'c' gives "abc", two backspaces give "a", and 13 appends CR LF. A
// KeyPress handler that sets the code to 0 discards the key.
TEST_F(TextBoxTest, KeyPressDefaultEditingAndDiscard) {
  box.setText("ab");
  box.setSelStart(2);
  box.keyPress('c');
  box.keyPress(8);
  box.keyPress(8);
  box.keyPress(13);
  EXPECT_EQ(box.text(), "a\r\n");
  box.KeyPress = [](int& code) { code = 0; };
  box.keyPress('x');
  EXPECT_EQ(box.text(), "a\r\n") << "a discarded key has no effect";
  w.line.setText("q");
  w.line.setSelStart(1);
  w.line.keyPress(13);
  EXPECT_EQ(w.line.text(), "q") << "Enter adds no line to a single-line box";
}

TEST_F(TextBoxTest, AllByteValuesSurviveAsCharacters) {
  std::string all;
  for (int i = 1; i < 256; ++i) all.push_back(static_cast<char>(i));
  all.push_back('\0');
  box.setText(all);
  EXPECT_EQ(box.text(), all);
  EXPECT_EQ(box.length(), 256);
}

// A view that applies only the reported edits must always hold the box's text.
TEST_F(TextBoxTest, ReportedEditsRebuildTheTextExactly) {
  std::string mirror;
  box.edited.connect([&](const TextEdit& e) {
    mirror.replace(static_cast<std::size_t>(e.start), static_cast<std::size_t>(e.removed),
                   e.inserted);
  });
  std::mt19937 rng(7);
  auto randomText = [&](int maxLen) {
    std::string s(rng() % (maxLen + 1), ' ');
    for (char& c : s) c = "ab\r\n"[rng() % 4];
    return s;
  };
  for (int i = 0; i < 2000; ++i) {
    switch (rng() % 4) {
      case 0:
        box.setText(randomText(30));
        break;
      case 1:
        box.setSelStart(static_cast<int>(rng() % 40));
        box.setSelLength(static_cast<int>(rng() % 5));
        box.setSelText(randomText(4));
        break;
      case 2:
        if (box.length() > 3) box.setText(box.text().substr(rng() % 3));  // a trim of the head
        break;
      default:
        box.dropHead(
            static_cast<int>(rng() % 6));  // the terminal's trim, now and then past the end
        break;
    }
    ASSERT_EQ(mirror, box.text()) << "after step " << i;
  }
}

TEST_F(TextBoxTest, DroppingTheHeadIsReportedAsOneRemovalOnly) {
  box.setText(std::string(100, 'x') + "tail");
  TextEdit last;
  std::string inserted;
  box.edited.connect([&](const TextEdit& e) {
    last = e;
    inserted = std::string(e.inserted);
  });
  // Assigning the text's own last 64 characters is reported as 40 characters removed and nothing
  // inserted, rather than as a whole replacement.
  box.setText(box.text().substr(40));
  EXPECT_EQ(last.removed, 40);
  EXPECT_EQ(inserted, "");
}

// Dropping the head leaves the box as assigning the rest of its text does: the same text, the
// caret at the start with nothing selected, Change run once, and only when the text changed.
TEST_F(TextBoxTest, DroppingTheHeadLeavesWhatAssigningTheRestLeaves) {
  struct Case {
    std::string text;
    int count;
  };
  // Dropping one 16-character period leaves text that also equals the first 32 characters of the
  // old text.
  const std::string periodic = "PMI 1  0 1 0 0\r\nPMI 1  0 1 0 0\r\nPMI 1  0 1 0 0\r\n";
  for (const Case& c : {Case{"", 0}, Case{"", 3}, Case{"abcdef", 0}, Case{"abcdef", 2},
                        Case{"abcdef", 6}, Case{"abcdef", 9}, Case{"abcdef", -1},
                        Case{periodic, 16}, Case{std::string(500, 'x'), 100}}) {
    SCOPED_TRACE(c.text + " less " + std::to_string(c.count));
    TextBox& assigned = w.line;
    int assignedChanges = 0;
    assigned.Change = [&] { ++assignedChanges; };
    // Both boxes start from the same text with the caret at 2 and one character selected, so the
    // reset to 0 and 0 can be seen.
    for (TextBox* b : {&box, &assigned}) {
      b->setText(c.text);
      (void)b->setSelStart(2);
      (void)b->setSelLength(1);
    }
    changes = assignedChanges = 0;
    box.dropHead(c.count);
    // The count is clamped into the text, so -1 drops nothing and 9 on "abcdef" drops all 6. The
    // assigned box gets the same suffix that dropHead leaves.
    const auto from = static_cast<std::size_t>(std::clamp(c.count, 0, assigned.length()));
    assigned.setText(assigned.text().substr(from));
    EXPECT_EQ(box.text(), assigned.text());
    EXPECT_EQ(changes, assignedChanges);
    EXPECT_EQ(box.selStart(), assigned.selStart());
    EXPECT_EQ(box.selLength(), assigned.selLength());
  }
}

}  // namespace
}  // namespace kestrava::form
