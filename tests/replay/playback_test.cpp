// Playback of the replay window: ticks and steps, the step button's keys, the speed presets
// and the scroll bar, and the pacing of late ticks.

#include <gtest/gtest.h>

#include "replay/replay.h"
#include "support/replay_fixture.h"

namespace kestrava {
namespace {

using ReplayWindow = testing::ReplayFixture;

TEST_F(ReplayWindow, AnEmptyLogEndsAtTheFirstTick) {
  open(log("empty.log", ""));
  h.advance(1000);
  EXPECT_FALSE(r->Timer7.enabled());
  EXPECT_EQ(r->Term.text(), "");
}

TEST_F(ReplayWindow, PausedOnlyTheStepButtonReplaysOneLineAPress) {
  pause();
  EXPECT_EQ(r->Text5.text(), "0");
  open(log("three.log", "one\r\ntwo\r\nthree\r\n"));
  EXPECT_TRUE(r->Timer7.enabled()) << "enabled, but an interval of 0 never ticks";
  h.advance(60000);
  EXPECT_EQ(r->Term.text(), "");
  step();
  EXPECT_EQ(r->ReplayLine, "one");
  step();
  EXPECT_EQ(r->ReplayLine, "two");
  step();
  step();  // the end
  EXPECT_FALSE(r->Command1.enabled());
  h.run([&] { r->Option1.userClick(); });
  h.advance(5000);
  EXPECT_EQ(r->Term.text(), "\r\none\r\ntwo\r\nthree") << "no tick follows the end";
}

TEST_F(ReplayWindow, AKeyOnTheStepButtonEndsPlaybackAtTheEndOnly) {
  pause();
  open(log("one.log", "only\r\n"));
  h.run([&] { r->pressKey(&r->Command1, 'A', 0, 'a'); });
  EXPECT_TRUE(r->Command1.enabled()) << "lines are left: the key does nothing";
  EXPECT_EQ(r->Term.text(), "");
  step();
  h.run([&] { r->pressKey(&r->Command1, 'A', 0, 'a'); });
  EXPECT_FALSE(r->Command1.enabled());
}

// The window has no cancel button: Esc, and any key without a character, is a key on "-->"
// like a letter.
TEST_F(ReplayWindow, EveryKindOfKeyOnTheStepButtonEndsPlaybackAtTheEnd) {
  pause();
  struct Key {
    int code;
    int shift;
    int ascii;
  };
  for (const Key key : {Key{form::kKeyEscape, 0, 27}, Key{form::kKeyEscape, form::kShiftMask, 27},
                        Key{form::kKeyDelete, 0, 0}, Key{112 /* F1 */, form::kCtrlMask, 0}}) {
    SCOPED_TRACE(key.code);
    open(log("one.log", "only\r\n"));
    h.run([&] { (void)r->Command1.setFocus(); });
    h.run([&] { r->pressKey(&r->Command1, key.code, key.shift, key.ascii); });
    EXPECT_TRUE(r->Command1.enabled()) << "a line is left: the key does nothing";
    EXPECT_EQ(r->ReplayLine, "");
    step();
    ASSERT_EQ(r->ReplayLine, "only");
    h.run([&] { r->pressKey(&r->Command1, key.code, key.shift, key.ascii); });
    EXPECT_FALSE(r->Command1.enabled());
    EXPECT_FALSE(r->Timer7.enabled());
    EXPECT_EQ(r->ReplayFileNo, 0);
    EXPECT_EQ(h.app.files().FreeFile(), 1) << "the log was closed";
    r->ReplayLine.clear();
  }
}

TEST_F(ReplayWindow, AStepDuringRunningPlaybackTakesTheNextLine) {
  open(log("count.log", "1\r\n2\r\n3\r\n4\r\n"));
  h.advance(1000);
  step();
  h.advance(1000);
  EXPECT_EQ(r->Term.text(), "\r\n1\r\n2\r\n3");
}

TEST_F(ReplayWindow, TheSpeedPresetsAndTheScrollBar) {
  struct Move {
    std::function<void()> act;
    int value;
    bool fast;
    bool slow;
    bool pause;
  };
  const std::vector<Move> moves = {
      {[&] { r->Option1.userClick(); }, 100, true, false, false},
      {[&] { r->HScroll1.setValue(0); }, 0, false, false, false},  // clears Fast only
      {[&] { r->HScroll1.setValue(100); }, 100, true, false, false},
      {[&] { r->HScroll1.setValue(500); }, 500, true, false, false},  // selects nothing
      {[&] { r->Option4.userClick(); }, 0, false, false, true},
      {[&] { r->HScroll1.setValue(1000); }, 1000, false, false, true},
      {[&] { r->Option3.userClick(); }, 1000, false, true, false},
  };
  for (std::size_t i = 0; i < moves.size(); ++i) {
    h.run(moves[i].act);
    EXPECT_EQ(r->HScroll1.value(), moves[i].value) << "move " << i;
    EXPECT_EQ(r->Timer7.interval(), moves[i].value) << "move " << i;
    EXPECT_EQ(r->Text5.text(), std::to_string(moves[i].value)) << "move " << i;
    EXPECT_EQ(r->Option1.value(), moves[i].fast) << "move " << i;
    EXPECT_EQ(r->Option3.value(), moves[i].slow) << "move " << i;
    EXPECT_EQ(r->Option4.value(), moves[i].pause) << "move " << i;
  }
  int changes = 0;
  r->Text5.Change = [&] { ++changes; };
  h.run([&] { r->Option3.userClick(); });  // Slow while already at 1000
  EXPECT_EQ(changes, 0);
}

TEST_F(ReplayWindow, ALateTickReplaysTheLinesItWasDueSoTheRateFollowsTheClock) {
  std::string bytes;
  for (int i = 0; i < 40; ++i) bytes += std::to_string(i) + "\r\n";
  h.run([&] { r->HScroll1.setValue(10); });
  open(log("fast.log", bytes));
  h.advance(50);
  EXPECT_EQ(r->ReplayLine, "4");
  h.platform.stall(45);  // the program was busy: the ticks due at 60 to 90 fire late, merged
  h.advance(5);
  EXPECT_EQ(r->ReplayLine, "9") << "ten intervals, ten lines";
  h.advance(100);
  EXPECT_EQ(r->ReplayLine, "19");
}

// Playback at an interval, with a log of numbered lines: how far each tick gets.
class ReplayPacing : public testing::ReplayFixture, public ::testing::WithParamInterface<int> {
 protected:
  static constexpr int kStallMs = 120000;  // two minutes: a laptop suspended, say

  void SetUp() override {
    testing::ReplayFixture::SetUp();
    std::string bytes;
    for (int i = 0; i < 2000; ++i) bytes += std::to_string(i) + "\r\n";
    h.run([&] { r->HScroll1.setValue(GetParam()); });
    open(log("numbered.log", bytes));
  }
  int lastLine() const { return r->ReplayLine.empty() ? -1 : std::stoi(r->ReplayLine); }
  // Lines replayed by the ticks of the next `ms`; with 0, by a tick that is late now.
  int linesIn(std::int64_t ms) {
    const int before = lastLine();
    h.advance(ms);
    return lastLine() - before;
  }
};

class ReplayPacedOneLineATick : public ReplayPacing {};

// At the presets and other intervals well above the timer's resolution, a tick is one line,
// however late it comes.
TEST_P(ReplayPacedOneLineATick, ALateTickReplaysOneLineAfterAShortOrALongStall) {
  const int interval = GetParam();
  EXPECT_EQ(linesIn(interval), 1);
  h.platform.stall(interval * 5 / 2);  // two ticks missed, merged into a late one
  EXPECT_EQ(linesIn(0), 1);
  EXPECT_EQ(linesIn(interval), 1);
  h.platform.stall(kStallMs);
  EXPECT_EQ(linesIn(0), 1) << "the late tick";
  for (int tick = 0; tick < 3; ++tick) EXPECT_EQ(linesIn(interval), 1) << "tick " << tick;
}

INSTANTIATE_TEST_SUITE_P(Intervals, ReplayPacedOneLineATick, ::testing::Values(1000, 500, 100, 21),
                         [](const auto& info) { return std::to_string(info.param) + "ms"; });

class ReplayPacedCatchingUp : public ReplayPacing {};

// At intervals of a few milliseconds a late tick makes up the lines that fell due in the last
// tenth of a second, so the rate follows the clock; an older backlog is let go, so that a
// stall never comes out as a burst.
TEST_P(ReplayPacedCatchingUp, ALateTickMakesUpAShortDelayButNoLongStall) {
  const int interval = GetParam();
  const int window = 100 / interval;  // lines due in a tenth of a second
  const int missed = window * 3 / 4;
  EXPECT_EQ(linesIn(interval), 1);
  h.platform.stall(missed * interval);  // late within the tenth: all made up
  EXPECT_EQ(linesIn(0), missed);
  EXPECT_EQ(linesIn(interval), 1);
  h.platform.stall(kStallMs);
  EXPECT_EQ(linesIn(0), window) << "the late tick makes up the last tenth of a second only";
  for (int tick = 0; tick < 3; ++tick) EXPECT_EQ(linesIn(interval), 1) << "tick " << tick;
}

INSTANTIATE_TEST_SUITE_P(Intervals, ReplayPacedCatchingUp, ::testing::Values(1, 4, 10, 20),
                         [](const auto& info) { return std::to_string(info.param) + "ms"; });

TEST_F(ReplayWindow, ANewIntervalTakesAFullIntervalFromTheChange) {
  open(log("many.log", "a\r\nb\r\nc\r\nd\r\n"));
  h.advance(700);
  h.run([&] { r->Option2.userClick(); });  // 500 ms, from now
  h.advance(499);
  EXPECT_EQ(r->Term.text(), "");
  h.advance(1);
  EXPECT_EQ(r->ReplayLine, "a");
}

}  // namespace
}  // namespace kestrava
