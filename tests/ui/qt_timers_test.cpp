#include <gtest/gtest.h>
#include <QElapsedTimer>

#include <memory>
#include <string>

#include "support/qt_loop.h"
#include "ui/qt_timers.h"

namespace kestrava::ui {
namespace {

using testing::runUntil;

// The program's timers on real QTimers: before a due timer ticks, the hook runs (the serial
// components hand over what they hold) and then the ticks that what it raised armed to run when
// the loop is free (the lamp tick after a receive event), in the order the program would have
// seen them had every byte been read as it came.
class QtTimersTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::ensureQtApplication(); }
  void SetUp() override {
    due = timers.create([this] { log += "due "; });
    lamp = timers.create([this] {
      log += "lamp ";
      lamp->stop();
    });
    lamp->tickWhenFree();
  }
  bool waitForLog(const std::string& text, int ms = 1000) {
    return runUntil([&] { return log.find(text) != std::string::npos; }, ms);
  }

  QtTimers timers;
  std::unique_ptr<form::TimerBackend> due;
  std::unique_ptr<form::TimerBackend> lamp;
  std::string log;
};

TEST_F(QtTimersTest, ALampTickArmedBeforeADueTickComesFirst) {
  timers.setHandOver([this] {
    log += "hook ";
    lamp->start(1);  // a receive event handed over, which lights the lamp
  });
  due->start(20);
  ASSERT_TRUE(waitForLog("due "));
  EXPECT_TRUE(log.starts_with("hook lamp due ")) << log;
  due->stop();
}

TEST_F(QtTimersTest, ADueTimerThatWhatCameBeforeStoppedDoesNotTick) {
  int hooks = 0;
  timers.setHandOver([&] {
    ++hooks;
    due->stop();
  });
  due->start(10);
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(runUntil([&] { return clock.elapsed() > 60; }));
  EXPECT_EQ(hooks, 1);
  EXPECT_EQ(log, "");
}

TEST_F(QtTimersTest, ADueTimerThatWhatCameBeforeRestartedTicksOnlyAtItsNewTime) {
  int hooks = 0;
  timers.setHandOver([&] {
    if (++hooks == 1) due->start(10);
  });
  due->start(10);
  ASSERT_TRUE(waitForLog("due "));
  EXPECT_EQ(hooks, 2) << "the restarted timer came due once more before it ticked";
  due->stop();
}

TEST_F(QtTimersTest, ADueTimerDroppedByWhatCameBeforeIsGoneQuietly) {
  int hooks = 0;
  timers.setHandOver([&] {
    ++hooks;
    due.reset();  // its window closed
    lamp.reset();
  });
  due->start(10);
  ASSERT_TRUE(runUntil([&] { return hooks > 0; }));
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(runUntil([&] { return clock.elapsed() > 30; }));
  EXPECT_EQ(hooks, 1);
  EXPECT_EQ(log, "");
}

}  // namespace
}  // namespace kestrava::ui
