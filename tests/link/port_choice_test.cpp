// The settings window's list of serial ports and the port field's devices, on the virtual
// clock with adapters plugged into and pulled from the test port list.

#include <gtest/gtest.h>

#include "link/config_scrn.h"
#include "link/port_list.h"
#include "link/serial_settings.h"
#include "support/harness.h"

namespace kestrava {
namespace {

using link::PortInfo;
using testing::Harness;

// Ports in the shape the port list reports them: device, description, manufacturer, USB vendor and
// product ids, serial; kUart has only a device.
const PortInfo kUart{"/dev/ttyS0", "", "", {}, {}, ""};
const PortInfo kFtdi{"/dev/ttyUSB0", "FT232R USB UART", "FTDI", 0x0403, 0x6001, "A50285BI"};
const PortInfo kAcm{"/dev/ttyACM0", "USB Serial", "Arduino", 0x2341, 0x0043, ""};

TEST(PortField, NumbersDevicesAndNames) {
  struct Case {
    const char* text;
    int number;
    const char* device;
  };
  // Text is trimmed and read as a port number up to 32767, a leading + allowed; out of range,
  // negative, decimal or blank text gives 0 and no device. Text naming a device gives 0 and that
  // device, trimmed; on Windows COM names are upper-cased and others kept, elsewhere a bare name
  // or a relative path without ./ is put under /dev.
  const Case cases[] = {
      {" 3 ", 3, ""},
      {"+7", 7, ""},
      {"32767", 32767, ""},
      {"0", 0, ""},
      {"40000", 0, ""},
      {"-2", 0, ""},
      {"3.5", 0, ""},
      {"", 0, ""},
      {"   ", 0, ""},
      {"/dev/ttyUSB0", 0, "/dev/ttyUSB0"},
      {"  /dev/serial/by-id/usb-FTDI_FT232R-if00-port0 ", 0,
       "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"},
#ifdef _WIN32
      {"COM7", 0, "COM7"},
      {"com12", 0, "COM12"},
      {"Com256", 0, "COM256"},
      {"\\\\.\\COM10", 0, "\\\\.\\COM10"},
      {"comport", 0, "comport"},
      {"ttyUSB0", 0, "ttyUSB0"},
#else
      {"ttyUSB0", 0, "/dev/ttyUSB0"},
      {"serial/by-id/usb-x", 0, "/dev/serial/by-id/usb-x"},
      {"./ttyLOOP", 0, "./ttyLOOP"},
#endif
  };
  for (const Case& c : cases) {
    const PortChoice choice = parsePortChoice(c.text);
    EXPECT_EQ(choice.number, c.number) << "'" << c.text << "'";
    EXPECT_EQ(choice.device, c.device) << "'" << c.text << "'";
  }
}

TEST(PortLines, WhatTheSystemKnowsOfEachPort) {
  struct Case {
    PortInfo port;
    const char* line;
  };
  // The device alone when nothing else is known; otherwise the device, a colon and the known
  // fields in order, ids as four hex digits, "USB vendor" alone when the product id is missing,
  // and the serial only when there is one.
  const Case cases[] = {
      {kUart, "/dev/ttyS0"},
      {kFtdi, "/dev/ttyUSB0: FT232R USB UART, FTDI, USB 0403:6001, serial A50285BI"},
      {kAcm, "/dev/ttyACM0: USB Serial, Arduino, USB 2341:0043"},
      {{"/dev/ttyUSB1", "CP2102", "CP2102", 0x10c4, {}, ""},
       "/dev/ttyUSB1: CP2102, USB vendor 10c4"},
      {{"COM7", "", "Prolific", {}, {}, ""}, "COM7: Prolific"},
  };
  for (const Case& c : cases) EXPECT_EQ(link::describePort(c.port), c.line);
}

TEST(PortLines, AdaptersFirstThenByNameWithNumbersInOrder) {
  auto named = [](const char* device) { return PortInfo{device, "", "", {}, {}, ""}; };
  std::vector<PortInfo> ports = {named("/dev/ttyS10"),  kFtdi,
                                 named("/dev/ttyS2"),   kAcm,
                                 named("/dev/ttyS02x"), named("/dev/ttyS1")};
  link::sortPorts(ports);
  std::vector<std::string> order;
  for (const PortInfo& p : ports) order.push_back(p.device);
  // Ports with USB ids come first; within each group names compare with digit runs as numbers, so
  // ttyS2 precedes ttyS10, and ttyS02x, equal to ttyS2 but for its extra letter, falls between
  // them.
  EXPECT_EQ(order, (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyUSB0", "/dev/ttyS1",
                                             "/dev/ttyS2", "/dev/ttyS02x", "/dev/ttyS10"}));
}

class SettingsPorts : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef _WIN32
    ::unsetenv("KESTRAVA_COM1");  // port 1 is /dev/ttyS0 (Windows reads no variable)
#endif
  }

  ConfigScrn& open() {
    h.run([&] { f.MSettings.click(); });
    return *h.app.find<ConfigScrn>();
  }
  void close(ConfigScrn& w) {
    h.run([&] { h.app.userClose(w); });
  }
  // The device of each listed line, in order.
  static std::vector<std::string> listed(const ConfigScrn& w) {
    std::vector<std::string> devices;
    for (const std::string& line : w.lstPorts.items()) {
      // The device is the text before the first colon; a line with no colon, as for a port with
      // nothing known, is taken whole.
      devices.push_back(line.substr(0, line.find(':')));
    }
    return devices;
  }
  void choose(ConfigScrn& w, int index) {
    h.run([&] { w.lstPorts.userSelect(index); });
  }

  Harness h;
  Form1& f = h.form1();
};

TEST_F(SettingsPorts, TheListFollowsAdaptersPluggedAndPulledOnceASecond) {
  h.ports.plug(kUart);
  ConfigScrn& w = open();
  EXPECT_EQ(listed(w), std::vector<std::string>{"/dev/ttyS0"}) << "listed as the window opens";

  // The list is read as the window opens and then once a second: an adapter plugged 300 ms in
  // shows only at the 1000 ms poll, and goes first as the only port with USB ids.
  h.advance(300);
  h.ports.plug(kFtdi);
  h.advance(699);
  EXPECT_EQ(listed(w), std::vector<std::string>{"/dev/ttyS0"});
  h.advance(1);
  EXPECT_EQ(listed(w), (std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyS0"}));
  EXPECT_EQ(w.lstPorts.items()[0], link::describePort(kFtdi));

  // A pull and a plug within the same second both show at the next poll.
  h.ports.pull("/dev/ttyUSB0");
  h.ports.plug(kAcm);
  h.advance(1000);
  EXPECT_EQ(listed(w), (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyS0"}));

  // Closed, the window looks no more.
  close(w);
  const int polls = h.ports.polls();
  h.advance(5000);
  EXPECT_EQ(h.ports.polls(), polls);
}

TEST_F(SettingsPorts, ChoosingAPortFillsCommPortAndTheCloseOpensThatDevice) {
  h.ports.plug(kUart);
  h.ports.plug(kFtdi);
  // With the port already open, closing the window applies the choice at once: the port restarts
  // on the chosen device and no box is shown.
  h.openPort();
  ConfigScrn& w = open();
  choose(w, 0);
  EXPECT_EQ(w.Text2.text(), "/dev/ttyUSB0");
  EXPECT_EQ(w.lblDevice.caption(), "Device: /dev/ttyUSB0");
  EXPECT_EQ(w.Text1.text(), "1200,n,8,1") << "the settings are left alone";
  close(w);
  EXPECT_TRUE(h.platform.boxes().empty());
  EXPECT_TRUE(h.port->PortOpen()) << "restarted on the chosen device";
  EXPECT_EQ(h.port->Device(), "/dev/ttyUSB0");
  EXPECT_EQ(h.port->CommPort(), 1) << "the number stays as it was";

  // Next time the field shows the device, and the list marks it.
  ConfigScrn& again = open();
  EXPECT_EQ(again.Text2.text(), "/dev/ttyUSB0");
  EXPECT_EQ(again.lstPorts.listIndex(), 0);
}

#ifdef _WIN32
// Port N is COMN on Windows: the list marks it by that name, and a typed COM name alike.
TEST_F(SettingsPorts, TheListMarksTheComPortTheFieldOpens) {
  h.ports.plug({"COM1", "Communications Port", "(Standard port types)", {}, {}, ""});
  h.ports.plug({"COM7", "USB Serial Port", "FTDI", 0x0403, 0x6001, "A50285BI"});
  ConfigScrn& w = open();
  EXPECT_EQ(w.Text2.text(), "1");
  // The row marked for the default "1" is kept so the test can show that typing COM7 moves the
  // mark to another row.
  const int com1 = w.lstPorts.listIndex();
  ASSERT_GE(com1, 0) << "port 1 is COM1";
  h.run([&] { w.Text2.setText("COM7"); });
  EXPECT_GE(w.lstPorts.listIndex(), 0);
  EXPECT_NE(w.lstPorts.listIndex(), com1);
  EXPECT_EQ(w.Text2.text(), "COM7") << "marking is no choice";
}
#else
// Linux names: port 1 is /dev/ttyS0, and a bare name lies in /dev.
TEST_F(SettingsPorts, TheListMarksThePortTheFieldOpensAndLeavesTheFieldAlone) {
  h.ports.plug(kUart);
  h.ports.plug(kFtdi);
  ConfigScrn& w = open();
  ASSERT_EQ(link::deviceForPort(1), "/dev/ttyS0");
  EXPECT_EQ(w.Text2.text(), "1");
  // Sorted, the adapter is row 0 and /dev/ttyS0 row 1; a bare ttyUSB0 typed in the field resolves
  // under /dev and marks row 0.
  EXPECT_EQ(w.lstPorts.listIndex(), 1) << "port 1 is /dev/ttyS0";
  h.run([&] { w.Text2.setText("ttyUSB0"); });
  EXPECT_EQ(w.lstPorts.listIndex(), 0);
  EXPECT_EQ(w.Text2.text(), "ttyUSB0") << "marking is no choice";

  // The marked adapter is pulled: nothing is marked, the field keeps what the user typed.
  h.ports.pull("/dev/ttyUSB0");
  // The next once-a-second poll drops the pulled adapter; typing "1" afterwards marks /dev/ttyS0,
  // now row 0.
  h.advance(1000);
  EXPECT_EQ(w.lstPorts.listIndex(), -1);
  EXPECT_EQ(w.Text2.text(), "ttyUSB0");
  // Choosing the marked port again puts its device in place of the number.
  h.run([&] { w.Text2.setText("1"); });
  choose(w, 0);
  EXPECT_EQ(w.Text2.text(), "/dev/ttyS0");
}
#endif

TEST_F(SettingsPorts, ANumberTakesThePlaceOfAChosenDevice) {
  h.ports.plug(kFtdi);
  ConfigScrn& w = open();
  choose(w, 0);
  close(w);
  ASSERT_EQ(h.port->Device(), "/dev/ttyUSB0");

  ConfigScrn& again = open();
  // A number typed after a device was chosen: the label shows that number's device at once, and
  // closing clears Device and sets CommPort to 3, which the field shows trimmed next time.
  h.run([&] { again.Text2.setText(" 3 "); });
  EXPECT_EQ(again.lblDevice.caption(), "Device: " + link::deviceForPort(3));
  close(again);
  EXPECT_EQ(h.port->Device(), "");
  EXPECT_EQ(h.port->CommPort(), 3);
  EXPECT_EQ(open().Text2.text(), "3");
}

TEST_F(SettingsPorts, ADeviceThatIsNotThereIsRefusedWithABoxNamingIt) {
  h.ports.plug(kFtdi);
  h.openPort();
  ConfigScrn& w = open();
  h.run([&] { w.Text2.setText("/dev/ttyUSB7"); });
  EXPECT_EQ(w.lblDevice.caption(), "Device: /dev/ttyUSB7");
  close(w);
  ASSERT_EQ(h.platform.boxes().size(), 1u);
  const auto& box = h.platform.boxes()[0].box;
  // The box text must start with the missing-device message for the typed path and the note that
  // follows it; rfind at 0 checks only that start, and the port stays open with its earlier
  // choice.
  EXPECT_EQ(box.text.rfind(
                link::missingDeviceText("/dev/ttyUSB7") + "\n\nThe port was left as it was", 0),
            0u)
      << box.text;
  EXPECT_EQ(box.icon, form::Icon::Exclamation);
  EXPECT_TRUE(h.port->PortOpen()) << "as for a refused number, the working port stays open";
  EXPECT_EQ(h.port->Device(), "") << "the choice is unchanged";
  EXPECT_EQ(open().Text2.text(), "1");
}

}  // namespace
}  // namespace kestrava
