/*
 * These tests drive Form1 through the Harness on the virtual platform, with a port that records
 * what is sent and whose draining can be switched off. They check the window's state as designed,
 * what keys do with the port closed or open, and Output while closed. The close sequence is
 * checked too: it waits for the output buffer to drain, asks Abort/Retry/Ignore after ten seconds,
 * ignores repeated requests while waiting, and runs afresh afterwards. Finally they check that the
 * Replay window opens once and without a modal wait.
 */
#include <gtest/gtest.h>

#include "replay/replay.h"
#include "support/harness.h"

namespace kestrava {
namespace {

using form::Answer;
using testing::Harness;

TEST(TerminalWindow, OpensAsDesigned) {
  Harness h;
  Form1& f = h.form1();
  EXPECT_EQ(f.caption(), "Kestrava Car");
  EXPECT_EQ(f.backColor(), form::kGrey);
  EXPECT_FALSE(h.port->PortOpen());
  // The port starts as number 1 at 1200,n,8,1, closed.
  EXPECT_EQ(h.port->CommPort(), 1);
  EXPECT_EQ(h.port->Settings(), "1200,n,8,1");
  EXPECT_TRUE(f.Term.text().empty());
  EXPECT_TRUE(f.Text1.text().empty());
  EXPECT_FALSE(f.Text1.visible());
  EXPECT_FALSE(f.Text3.visible());
  EXPECT_FALSE(f.Picture1.visible());
  EXPECT_EQ(f.Text4.text(), "5");
  EXPECT_EQ(f.activeControl(), &f.Term) << "Term is first in the tab order";
  for (form::Label* lamp : {&f.Label3, &f.Label4, &f.Label5}) {
    EXPECT_EQ(lamp->backColor(), form::kGrey) << lamp->name();
  }
  EXPECT_FALSE(f.Label3.border());
  EXPECT_TRUE(f.Label4.border());
  struct TimerState {
    form::Timer& timer;
    int interval;
    bool enabled;
  };
  // Only Timer4 starts enabled, at an interval of 1 ms.
  for (const TimerState& t : {TimerState{f.Timer1, 250, false}, TimerState{f.Timer2, 250, false},
                              TimerState{f.Timer3, 8000, false}, TimerState{f.Timer4, 1, true},
                              TimerState{f.Timer5, 1000, false}}) {
    EXPECT_EQ(t.timer.interval(), t.interval) << t.timer.name();
    EXPECT_EQ(t.timer.enabled(), t.enabled) << t.timer.name();
  }
  EXPECT_TRUE(f.MOpenLog.enabled());
  EXPECT_FALSE(f.MCloseLog.enabled());
  EXPECT_FALSE(f.MSendText.enabled());
  EXPECT_FALSE(f.MOpen.checked());
  const char* captions[] = {"pmi 1", "reset", "DOB", "ST&U", "ST&D", "stress"};
  form::Button* buttons[] = {&f.Command1, &f.Command2, &f.Command3,
                             &f.Command4, &f.Command5, &f.Command6};
  // The two arrays pair each button with its caption by index.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(buttons[i]->caption(), captions[i]);
}

TEST(TerminalWindow, KeyWithThePortClosedIsShownAndNotSent) {
  Harness h;
  Form1& f = h.form1();
  // With the port closed, the key is shown locally, nothing is sent and Label5 stays grey.
  h.run([&] { f.pressKey(&f.Term, 'A', form::kShiftMask, 'A'); });
  EXPECT_EQ(f.Term.text(), "A");
  EXPECT_TRUE(h.port->sent().empty());
  EXPECT_EQ(f.Label5.backColor(), form::kGrey);
}

TEST(TerminalWindow, KeyWithThePortOpenIsSentAndNotShown) {
  Harness h;
  Form1& f = h.form1();
  h.openPort();
  h.run([&] { f.pressKey(&f.Term, 'A', form::kShiftMask, 'A'); });
  // Return arrives with character code 13 and is sent as "\r" alone; Label5 turns green once keys
  // are sent.
  h.run([&] { f.pressKey(&f.Term, form::kKeyReturn, 0, 13); });
  EXPECT_EQ(f.Term.text(), "");
  ASSERT_EQ(h.port->sent().size(), 2u);
  EXPECT_EQ(h.port->sent()[0].data, "A");
  EXPECT_EQ(h.port->sent()[1].data, "\r") << "one character, no terminator";
  EXPECT_EQ(f.Label5.backColor(), form::kGreen);
}

TEST(TerminalWindow, OutputWhileClosedSendsNothingAndFailsQuietly) {
  Harness h;
  h.form1();
  link::Status status = link::Status::ok();
  // The failing Status is the only sign: no box appears and the program keeps running.
  h.run([&] { status = h.port->Output("pmii\r"); });
  EXPECT_FALSE(status.isOk());
  EXPECT_TRUE(h.port->sent().empty());
  EXPECT_FALSE(h.app.ended());
}

TEST(CloseSequence, WithThePortClosedTheProgramEndsAtOnce) {
  Harness h;
  Form1& f = h.form1();
  h.run([&] { h.app.userClose(f); });
  EXPECT_TRUE(h.app.ended());
  EXPECT_TRUE(h.platform.boxes().empty());
  // Virtual time still at 0 means the program ended without any wait.
  EXPECT_EQ(h.platform.nowMs(), 0);
}

TEST(CloseSequence, AnEmptyBufferClosesThePortAndEnds) {
  Harness h;
  Form1& f = h.form1();
  h.openPort();
  h.run([&] { f.Form1_MFileExit_Click(); });
  EXPECT_TRUE(h.app.ended());
  EXPECT_FALSE(h.port->PortOpen());
  EXPECT_TRUE(h.platform.boxes().empty());
}

TEST(CloseSequence, ABufferThatNeverDrainsAsksAfterTenSecondsAndAbortKeepsAll) {
  Harness h;
  Form1& f = h.form1();
  h.openPort();
  // With draining off, the bytes written next stay pending, so the close sequence has to wait.
  h.port->setDraining(false);
  h.run([&] { (void)h.port->Output("stuck"); });
  // Queues the answer given to the next box shown.
  h.platform.answerNext(Answer::Abort);
  h.run([&] { h.app.userClose(f); });
  ASSERT_EQ(h.platform.boxes().size(), 1u);
  const auto& shown = h.platform.boxes()[0];
  EXPECT_EQ(shown.box.text, "Data cannot be sent");
  EXPECT_EQ(shown.box.title, "Kestrava");
  EXPECT_EQ(shown.box.buttons, form::Buttons::AbortRetryIgnore);
  EXPECT_EQ(shown.box.icon, form::Icon::Question);
  // The question comes after more than 10000 ms and no later than 10020 ms of virtual time.
  EXPECT_GT(shown.atMs, 10000);
  EXPECT_LE(shown.atMs, 10020);
  EXPECT_FALSE(h.app.ended());
  EXPECT_TRUE(f.shown());
  // Abort cancels the close: the window stays shown and the port stays open.
  EXPECT_TRUE(h.port->PortOpen());
}

TEST(CloseSequence, RetryWaitsAnotherTenSecondsAndIgnoreEnds) {
  Harness h;
  Form1& f = h.form1();
  h.openPort();
  h.port->setDraining(false);
  h.run([&] { (void)h.port->Output("stuck"); });
  h.platform.answerNext(Answer::Retry);
  h.platform.answerNext(Answer::Ignore);
  h.run([&] { h.app.userClose(f); });
  ASSERT_EQ(h.platform.boxes().size(), 2u);
  // Retry starts another wait of about ten seconds (9500 to 10520 ms allowed) before the second
  // box; Ignore then closes the port and ends.
  const auto second = h.platform.boxes()[1].atMs - h.platform.boxes()[0].atMs;
  EXPECT_GE(second, 9500);
  EXPECT_LE(second, 10520);
  EXPECT_TRUE(h.app.ended());
  EXPECT_FALSE(h.port->PortOpen());
}

TEST(CloseSequence, DrainingInTimeEndsWithoutAQuestion) {
  Harness h;
  Form1& f = h.form1();
  h.openPort();
  h.port->setDraining(false);
  h.run([&] { (void)h.port->Output("slow"); });
  // Called as the wait processes events; from 3000 ms the buffer drains, so the sequence ends
  // before 3100 ms with no box.
  h.platform.onProcessEvents = [&] {
    if (h.platform.nowMs() >= 3000) h.port->setDraining(true);
  };
  h.run([&] { h.app.userClose(f); });
  EXPECT_TRUE(h.platform.boxes().empty());
  EXPECT_TRUE(h.app.ended());
  EXPECT_GE(h.platform.nowMs(), 3000);
  EXPECT_LT(h.platform.nowMs(), 3100);
}

TEST(CloseSequence, TimersKeepRunningDuringTheDrainWait) {
  Harness h;
  Form1& f = h.form1();
  h.openPort();
  h.port->setDraining(false);
  h.run([&] { (void)h.port->Output("slow"); });
  int ticks = 0;
  f.Timer5.Tick = [&] { ++ticks; };
  f.Timer5.setEnabled(true);
  h.platform.answerNext(Answer::Ignore);
  h.run([&] { h.app.userClose(f); });
  // Timer5 at 1000 ms ticks at least 9 times over the ten-second wait, so the wait keeps
  // processing events.
  EXPECT_GE(ticks, 9);
}

// A close requested again while the sequence waits (by the close box or by Exit) is ignored:
// one sequence, one question, one deadline. Once it is over, a new request runs afresh.
TEST(CloseSequence, ARequestDuringTheWaitIsIgnoredAndTheNextOneRunsAfresh) {
  for (const bool byExit : {false, true}) {
    SCOPED_TRACE(byExit ? "Exit" : "close box");
    Harness h;
    Form1& f = h.form1();
    h.openPort();
    h.port->setDraining(false);
    h.run([&] { (void)h.port->Output("stuck"); });
    // A second close request arrives at 3000 ms, while the first sequence is still waiting.
    h.platform.schedule(3000, [&] {
      h.run([&] {
        if (byExit) {
          f.MFileExit.click();
        } else {
          h.app.userClose(f);
        }
      });
    });
    h.run([&] { h.app.userClose(f); });  // every box is answered Abort
    EXPECT_EQ(h.platform.boxes().size(), 1u);
    ASSERT_FALSE(h.platform.boxes().empty());
    // If the second request had restarted the wait, the box would come near 13000 ms.
    EXPECT_GT(h.platform.boxes()[0].atMs, 10000) << "the first request's deadline";
    EXPECT_LE(h.platform.boxes()[0].atMs, 10020);
    EXPECT_FALSE(h.app.ended());
    EXPECT_TRUE(f.shown());
    EXPECT_TRUE(h.port->PortOpen());

    // After the first sequence ends, a new request waits again, shows one more box, and Ignore
    // ends the program.
    const std::size_t asked = h.platform.boxes().size();
    h.platform.answerNext(Answer::Ignore);
    h.run([&] { h.app.userClose(f); });
    EXPECT_EQ(h.platform.boxes().size(), asked + 1);
    EXPECT_TRUE(h.app.ended());
    EXPECT_FALSE(h.port->PortOpen());
  }
}

TEST(TerminalWindow, ReplayLogFileShowsTheOneReplayWindow) {
  Harness h;
  Form1& f = h.form1();
  h.run([&] { f.MRplayLog.click(); });
  Replay* replay = h.app.find<Replay>();
  ASSERT_NE(replay, nullptr);
  EXPECT_TRUE(replay->shown());
  EXPECT_EQ(replay->caption(), "Replay Kestrava Log File");
  // A second click finds the same Replay window instead of making another.
  h.run([&] { f.MRplayLog.click(); });
  EXPECT_EQ(h.app.find<Replay>(), replay);
  EXPECT_TRUE(f.shown()) << "shown without a modal wait";
}

}  // namespace
}  // namespace kestrava
