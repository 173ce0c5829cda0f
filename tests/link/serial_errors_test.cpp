#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "link/qt/qt_comm_control.h"
#include "link/qt/serial_errors.h"
#include "support/qt_loop.h"

namespace kestrava::link {
namespace {

// A port number whose device is not there, on each system.
constexpr int kMissingPort = 250;

class MissingPort : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::ensureQtApplication(); }
  void SetUp() override {
#ifndef _WIN32
    ::setenv("KESTRAVA_COM250", "/nonexistent/kestrava-tty", 1);
#endif
    ASSERT_TRUE(port.setCommPort(kMissingPort).isOk());
  }
  void TearDown() override {
#ifndef _WIN32
    ::unsetenv("KESTRAVA_COM250");
#endif
  }

  QtCommControl port;
};

// The system's words sit inside the sentence: Windows' own full stop is not doubled.
TEST_F(MissingPort, TheOpenFailureQuotesTheSystemInOneSentence) {
  const Status opened = port.setPortOpen(true);
  ASSERT_FALSE(opened.isOk());
  EXPECT_FALSE(port.PortOpen());
  const std::string& text = opened.text();
#ifdef _WIN32
  EXPECT_EQ(text.rfind("Cannot open port 250 (COM250): ", 0), 0u) << text;
#else
  EXPECT_EQ(text.rfind("Cannot open port 250 (/nonexistent/kestrava-tty): ", 0), 0u) << text;
#endif
  EXPECT_EQ(text.find(".. Connect"), std::string::npos) << text;
  EXPECT_NE(
      text.find(". Connect the adapter, then choose it in the list of CommPort > Settings..."),
      std::string::npos)
      << text;
}

// What closes an open port as gone, and what leaves it open: a setting the driver refuses
// (unsupported) or a timeout is no loss of the device.
TEST(DeviceGone, WhichErrorsOfAnOpenPortMeanTheDeviceWent) {
  struct Case {
    QSerialPort::SerialPortError error;
    bool gone;
  };
  const Case cases[] = {
      {QSerialPort::ReadError, true},
      {QSerialPort::ResourceError, true},
#ifdef _WIN32
      {QSerialPort::PermissionError, true},
#else
      {QSerialPort::PermissionError, false},
#endif
      {QSerialPort::UnsupportedOperationError, false},
      {QSerialPort::TimeoutError, false},
      {QSerialPort::WriteError, false},
      {QSerialPort::NoError, false},
  };
  for (const Case& c : cases) EXPECT_EQ(meansDeviceGone(c.error), c.gone) << c.error;
}

}  // namespace
}  // namespace kestrava::link
