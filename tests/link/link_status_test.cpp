// The terminal window's status strip on the virtual clock: the port through every route that
// opens, closes or changes it, and the poll cycle's frames, silence and ages.

#include <gtest/gtest.h>

#include "link/config_scrn.h"
#include "link/serial_settings.h"
#include "support/controller.h"

namespace kestrava {
namespace {

using form::Answer;
using testing::Harness;

const std::string kFrame = testing::frameWithSm('2');  // SM 2: no velocity request
const std::string kAnswer = "> PMII\r\n" + kFrame;

class LinkStrip : public ::testing::Test {
 protected:
  Harness h;
  Form1& f = h.form1();
  int changes = 0;

  void SetUp() override {
    f.statusStrip()->changed.connect([this] { ++changes; });
  }
  std::string strip() { return f.linkStatus().text(h.platform.nowMs()); }
  static std::string port1() { return "Port 1 (" + link::deviceForPort(1) + ")"; }
  void click(form::MenuItem& item) {
    h.run([&] { item.click(); });
  }
  void receive(const std::string& chunk) {
    h.run([&] { h.port->receive(chunk); });
  }
  void settings(const std::string& line, const std::string& port) {
    click(f.MSettings);
    ConfigScrn* w = h.app.find<ConfigScrn>();
    ASSERT_NE(w, nullptr);
    h.run([&] {
      w->Text1.setText(line);
      w->Text2.setText(port);
    });
    h.run([&] { h.app.userClose(*w); });
  }
  // "pmi 1", then an answer 100 ms later and its decode tick 250 ms after that.
  void pollOneFrame() {
    h.run([&] { f.Command1.click(); });
    h.advance(100);
    receive(kAnswer);
    h.advance(250);
  }
};

TEST_F(LinkStrip, ThePortMenuOpensAndClosesIt) {
  EXPECT_EQ(strip(), port1() + " | 1200,n,8,1 | Closed");
  click(f.MOpen);
  EXPECT_EQ(strip(), port1() + " | 1200,n,8,1 | Open");
  EXPECT_GT(changes, 0) << "the view is told";
  click(f.MOpen);
  EXPECT_EQ(strip(), port1() + " | 1200,n,8,1 | Closed");
  EXPECT_EQ(f.linkStatus().msUntilChange(h.platform.nowMs()), -1) << "nothing to tick for";
}

TEST_F(LinkStrip, TheSettingsWindowShowsTheNewChoiceAndARefusalChangesNothing) {
  click(f.MOpen);
  settings("9600,n,8,1", "2");
  EXPECT_EQ(strip(), "Port 2 (" + link::deviceForPort(2) + ") | 9600,n,8,1 | Open");
  settings("9600,x,8,1", "3");
  EXPECT_EQ(strip(), "Port 2 (" + link::deviceForPort(2) + ") | 9600,n,8,1 | Open");
  h.ports.plug({"/dev/ttyUSB0", "FT232R USB UART", "FTDI", 0x0403, 0x6001, "A5"});
  settings("19200,e,7,1", "/dev/ttyUSB0");
  EXPECT_EQ(strip(), "/dev/ttyUSB0 | 19200,e,7,1 | Open");
}

// Cancel in the line error box closes the port: the strip says so though Port Open keeps its
// check mark. OK leaves it open.
TEST_F(LinkStrip, TheErrorBoxsCancelClosesThePortAndTheStripSaysSo) {
  click(f.MOpen);
  h.platform.answerNext(Answer::OK);
  h.run([&] { h.port->raiseEvent(link::comm::kEventCtsTimeout); });
  EXPECT_EQ(strip(), port1() + " | 1200,n,8,1 | Open");
  h.platform.answerNext(Answer::Cancel);
  h.run([&] { h.port->raiseEvent(link::comm::kEventCtsTimeout); });
  EXPECT_TRUE(f.MOpen.checked());
  EXPECT_EQ(strip(), port1() + " | 1200,n,8,1 | Closed");
}

TEST_F(LinkStrip, TheOverrunRestartLeavesItOpenAndCountsSilenceAfresh) {
  click(f.MOpen);
  h.run([&] { f.Command1.click(); });
  h.advance(9000);
  h.run([&] { h.port->raiseEvent(link::comm::kEventOverrun); });
  EXPECT_EQ(h.port->opens(), 2);
  h.advance(9000);
  EXPECT_FALSE(f.linkStatus().noReply(h.platform.nowMs())) << "9 s since the restart";
  h.advance(1000);
  EXPECT_TRUE(f.linkStatus().noReply(h.platform.nowMs()));
}

// The device goes: "Device gone", already while its warning is on the screen. It stays so
// until the port opens again, or another port is chosen.
TEST_F(LinkStrip, ADeviceThatGoesAndComesBack) {
  click(f.MOpen);
  std::string duringBox;
  h.platform.onMessageBox = [&](const form::MessageBoxSpec&) {
    duringBox = strip();
    return Answer::OK;
  };
  h.run([&] { h.port->loseDevice("The serial device /dev/ttyS0 (port 1) is no longer there."); });
  EXPECT_EQ(duringBox, port1() + " | 1200,n,8,1 | Device gone");
  EXPECT_EQ(strip(), port1() + " | 1200,n,8,1 | Device gone");
  h.platform.onMessageBox = nullptr;

  click(f.MOpen);  // the mark is still on: this use opens the port
  EXPECT_EQ(strip(), port1() + " | 1200,n,8,1 | Open");

  h.run([&] { h.port->loseDevice("gone again"); });
  settings("1200,n,8,1", "4");
  EXPECT_EQ(strip(), "Port 4 (" + link::deviceForPort(4) + ") | 1200,n,8,1 | Closed");
}

TEST_F(LinkStrip, NoReplyAfterTenQuietSecondsOnAnOpenPortInPollMode) {
  click(f.MOpen);
  EXPECT_EQ(f.linkStatus().msUntilChange(h.platform.nowMs()), -1) << "not polling";
  h.run([&] { f.Command1.click(); });
  EXPECT_EQ(strip(), port1() +
                         " | 1200,n,8,1 | Open | No frame yet | Last minute: 0 frames "
                         "decoded, 0 cut");
  EXPECT_EQ(f.linkStatus().msUntilChange(h.platform.nowMs()), 10'000);
  h.advance(9'999);
  EXPECT_FALSE(f.linkStatus().noReply(h.platform.nowMs()));
  h.advance(1);
  EXPECT_EQ(strip(), port1() +
                         " | 1200,n,8,1 | Open | No reply | No frame yet | Last minute: "
                         "0 frames decoded, 0 cut");
  const int before = changes;
  receive("x");
  EXPECT_GT(changes, before) << "the view learns that the silence ended";
  EXPECT_FALSE(f.linkStatus().noReply(h.platform.nowMs()));
  h.advance(10'000);
  EXPECT_TRUE(f.linkStatus().noReply(h.platform.nowMs()));

  click(f.MOpen);  // closed: no reply is expected of a closed port
  EXPECT_EQ(strip(), port1() +
                         " | 1200,n,8,1 | Closed | No frame yet | Last minute: 0 frames "
                         "decoded, 0 cut");
  h.run([&] { f.Command2.click(); });  // reset: poll mode ends
  EXPECT_EQ(strip(), port1() + " | 1200,n,8,1 | Closed");
}

TEST_F(LinkStrip, TheLastFramesAgeAndTheMinutesCount) {
  click(f.MOpen);
  pollOneFrame();
  const std::string tail = " | Last minute: 1 frame decoded, 0 cut";
  EXPECT_EQ(strip(), port1() + " | 1200,n,8,1 | Open | Last frame 0 s ago" + tail);
  h.advance(2'500);
  EXPECT_EQ(strip(), port1() + " | 1200,n,8,1 | Open | Last frame 2 s ago" + tail);
  EXPECT_EQ(f.linkStatus().msUntilChange(h.platform.nowMs()), 500) << "the next second";
  h.advance(57'499);
  EXPECT_EQ(strip(), port1() + " | 1200,n,8,1 | Open | No reply | Last frame 59 s ago" + tail);
  h.advance(1);
  EXPECT_EQ(strip(), port1() +
                         " | 1200,n,8,1 | Open | No reply | Last frame 1 min ago | Last "
                         "minute: 0 frames decoded, 0 cut");
  EXPECT_EQ(f.linkStatus().msUntilChange(h.platform.nowMs()), 60'000);
}

// The decode tick runs again whenever the window changes while the answer is in it: the same
// frame counts once, and a frame decoded before its end had arrived counts as cut only if its
// end never comes.
TEST_F(LinkStrip, EachFrameCountsOnceAndCutFramesApart) {
  click(f.MOpen);
  pollOneFrame();
  receive("VEL =    12\r\n");  // re-decodes the same frame
  h.advance(250);
  EXPECT_NE(strip().find("Last minute: 1 frame decoded, 0 cut"), std::string::npos) << strip();

  receive(kAnswer.substr(0, 200));  // the next answer, cut short
  h.advance(250);
  EXPECT_NE(strip().find("Last minute: 1 frame decoded, 1 cut"), std::string::npos) << strip();
  receive(kAnswer.substr(200));  // its end after all
  h.advance(250);
  EXPECT_NE(strip().find("Last minute: 2 frames decoded, 0 cut"), std::string::npos) << strip();

  receive(kAnswer.substr(0, 300));  // cut, and its end never comes
  h.advance(250);
  receive(kAnswer);
  h.advance(250);
  EXPECT_NE(strip().find("Last minute: 3 frames decoded, 1 cut"), std::string::npos) << strip();
}

}  // namespace
}  // namespace kestrava
