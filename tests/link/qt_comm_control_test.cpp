#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "link/qt/qt_comm_control.h"
#include "support/pty.h"
#include "support/qt_loop.h"

namespace kestrava::link {
namespace {

using testing::Pty;
using testing::runFor;
using testing::runUntil;

constexpr int kPort = 7;

std::string allBytes() {
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  return all;
}

class QtCommControlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::ensureQtApplication(); }
  void SetUp() override {
    pty = std::make_unique<Pty>();
    ::setenv("KESTRAVA_COM7", pty->devicePath().c_str(), 1);
    ASSERT_TRUE(port.setCommPort(kPort).isOk());
    port.OnComm = [this] {
      events.push_back(port.CommEvent());
      if (port.CommEvent() == comm::kEvReceive) received += port.Input();
    };
  }
  void TearDown() override {
    (void)port.setPortOpen(false);
    ::unsetenv("KESTRAVA_COM7");
  }

  std::unique_ptr<Pty> pty;
  QtCommControl port;
  std::vector<int> events;
  std::string received;
};

TEST_F(QtCommControlTest, AllByteValuesTravelBothWays) {
  ASSERT_TRUE(port.setPortOpen(true).isOk()) << port.device();
  EXPECT_TRUE(port.PortOpen());
  pty->write(allBytes());
  ASSERT_TRUE(runUntil([&] { return received.size() >= 256; }));
  EXPECT_EQ(received, allBytes());
  for (int code : events) EXPECT_EQ(code, comm::kEvReceive);

  ASSERT_TRUE(port.Output(allBytes()).isOk());
  std::string far;
  ASSERT_TRUE(runUntil([&] {
    far += pty->read(10);
    return far.size() >= 256;
  }));
  EXPECT_EQ(far, allBytes());
  EXPECT_TRUE(runUntil([&] { return port.OutBufferCount() == 0; }));
}

// A controller that sends a few bytes every millisecond: its pieces are gathered into far fewer
// receive events, every byte arrives once and in order, and the last piece is handed over
// although nothing follows it.
TEST_F(QtCommControlTest, SmallPiecesInQuickSuccessionAreGatheredIntoFewerEvents) {
  ASSERT_TRUE(port.setPortOpen(true).isOk());
  constexpr int kPieces = 200;
  std::string sent;
  for (int i = 0; i < kPieces; ++i) {
    sent += 'p';
    sent += std::to_string(1000 + i);
  }
  std::thread farEnd([&] {
    for (int i = 0; i < kPieces; ++i) {
      pty->write(sent.substr(static_cast<std::size_t>(i) * 5, 5));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  const bool all = runUntil([&] { return received.size() >= sent.size(); }, 10000);
  farEnd.join();
  ASSERT_TRUE(all) << received.size() << " of " << sent.size();
  EXPECT_EQ(received, sent);
  EXPECT_LT(events.size(), static_cast<std::size_t>(kPieces / 2)) << events.size() << " events";
}

// A piece that comes right after an event starts a held stream; it is handed over when the hold
// ends although nothing follows it, and once the line has been quiet the next piece raises an
// event of its own again.
TEST_F(QtCommControlTest, APieceHeldBackArrivesAlthoughNothingFollowsIt) {
  ASSERT_TRUE(port.setPortOpen(true).isOk());
  pty->write("first");
  ASSERT_TRUE(runUntil([&] { return received == "first"; }));
  pty->write("second");  // within the hold of the first event
  ASSERT_TRUE(runUntil([&] { return received == "firstsecond"; })) << received;
  QElapsedTimer quiet;
  quiet.start();
  ASSERT_TRUE(runUntil([&] { return quiet.elapsed() > 3 * QtCommControl::kReadHoldMs; }));
  pty->write("third");
  ASSERT_TRUE(runUntil([&] { return received == "firstsecondthird"; })) << received;
  for (int code : events) EXPECT_EQ(code, comm::kEvReceive);
}

// Before the program's timer ticks, what is held back is handed over at once, so the tick sees
// every byte that came before it; a hold with nothing waiting goes on.
TEST_F(QtCommControlTest, HeldBytesAreHandedOverBeforeATickAndAnEmptyHoldGoesOn) {
  port.setReceivedShown(false);  // the longest hold: the terminal is covered
  ASSERT_TRUE(port.setPortOpen(true).isOk());
  QElapsedTimer sinceEvent;
  pty->write("first");
  ASSERT_TRUE(runUntil([&] { return received == "first"; }));
  sinceEvent.start();
  pty->write("second");  // held: it came within the hold of the first event
  runFor(15);
  if (received != "first" || sinceEvent.elapsed() >= port.holdMs()) {
    GTEST_SKIP() << "the hold ended before it could be looked at (" << sinceEvent.elapsed()
                 << " ms): the machine is too busy";
  }
  QtCommControl::handOverHeld();
  EXPECT_EQ(received, "firstsecond") << "handed over at once, not at the hold's end";
  sinceEvent.start();

  // The hand-over raised an event of the stream, so a new hold began; nothing waits in it.
  QtCommControl::handOverHeld();
  pty->write("third");
  runFor(15);
  if (sinceEvent.elapsed() >= port.holdMs()) GTEST_SKIP() << "the machine is too busy";
  EXPECT_EQ(received, "firstsecond") << "the hold with nothing waiting went on";
  QtCommControl::handOverHeld();
  EXPECT_EQ(received, "firstsecondthird");
  for (int code : events) EXPECT_EQ(code, comm::kEvReceive);
}

TEST_F(QtCommControlTest, SettingsApplyWhileOpenAndBadOnesAreRefused) {
  ASSERT_TRUE(port.setPortOpen(true).isOk());
  const Status applied = port.setSettings("9600,n,8,2");
  EXPECT_TRUE(applied.isOk()) << applied.text();
  EXPECT_EQ(port.Settings(), "9600,n,8,2");
  const Status bad = port.setSettings("9600,q,7,1");
  EXPECT_FALSE(bad.isOk());
  EXPECT_NE(bad.text().find("parity"), std::string::npos) << bad.text();
  EXPECT_EQ(port.Settings(), "9600,n,8,2");
  // A pseudo-terminal refuses parity: the device's refusal is reported and the old settings
  // stay, on the line and in the component.
  const Status refused = port.setSettings("9600,e,7,1");
  EXPECT_FALSE(refused.isOk());
  EXPECT_NE(refused.text().find(pty->devicePath()), std::string::npos) << refused.text();
  EXPECT_EQ(port.Settings(), "9600,n,8,2");
  EXPECT_TRUE(port.PortOpen());
  const Status renumber = port.setCommPort(2);
  EXPECT_FALSE(renumber.isOk()) << "the number is refused while the port is open";
  EXPECT_EQ(port.CommPort(), kPort);
}

TEST_F(QtCommControlTest, AMissingDeviceFailsWithATextNamingIt) {
  ::setenv("KESTRAVA_COM7", "/dev/kestrava-no-such-device", 1);
  const Status opened = port.setPortOpen(true);
  EXPECT_FALSE(opened.isOk());
  EXPECT_NE(opened.text().find("/dev/kestrava-no-such-device"), std::string::npos) << opened.text();
  EXPECT_NE(opened.text().find("KESTRAVA_COM7"), std::string::npos) << opened.text();
  EXPECT_FALSE(port.PortOpen());
  EXPECT_FALSE(port.Output("x").isOk()) << "nothing goes out on a closed port";
}

TEST_F(QtCommControlTest, PortNumbersOutsideTheRangeAreRefused) {
  for (int bad : {0, -1, 32768}) {
    EXPECT_FALSE(port.setCommPort(bad).isOk()) << bad;
    EXPECT_EQ(port.CommPort(), kPort);
  }
}

TEST_F(QtCommControlTest, AVanishedDeviceIsReportedOnceAndClosedWithoutSpinning) {
  ASSERT_TRUE(port.setPortOpen(true).isOk());
  pty->write("before");
  ASSERT_TRUE(runUntil([&] { return received == "before"; }));
  events.clear();
  pty->closeFarEnd();
  ASSERT_TRUE(runUntil([&] { return !events.empty(); }));
  // Give a tight error loop every chance to show itself.
  runUntil([] { return false; }, 500);
  EXPECT_EQ(events, (std::vector<int>{comm::kEventDeviceLost}));
  EXPECT_FALSE(port.PortOpen());
  EXPECT_NE(port.ErrorText().find(pty->devicePath()), std::string::npos) << port.ErrorText();

  // A new far end: the port opens again.
  pty = std::make_unique<Pty>();
  ::setenv("KESTRAVA_COM7", pty->devicePath().c_str(), 1);
  ASSERT_TRUE(port.setPortOpen(true).isOk());
  received.clear();
  pty->write("after");
  ASSERT_TRUE(runUntil([&] { return received == "after"; }));
}

}  // namespace
}  // namespace kestrava::link
