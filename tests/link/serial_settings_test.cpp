/*
 * These tests check parseSettings, which parses a settings string and returns an empty optional
 * with an error text on refusal, and formatSettings, which writes the normalised form. A
 * parameterised table holds valid and refused strings, and deviceForPort is checked for how it
 * maps port numbers to device names on each system.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>

#include "link/serial_settings.h"

namespace kestrava::link {
namespace {

struct SettingsCase {
  const char* text;
  bool valid;
  // Compared with formatSettings' output; left empty in refused rows.
  const char* normalised;  // when valid
};

class SettingsTable : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsTable, ParsesOrRefusesWithAReason) {
  const SettingsCase& c = GetParam();
  std::string error;
  const auto parsed = parseSettings(c.text, &error);
  ASSERT_EQ(parsed.has_value(), c.valid) << c.text << ": " << error;
  if (c.valid) {
    EXPECT_EQ(formatSettings(*parsed), c.normalised);
  } else {
    // A refused string must appear within its error text.
    EXPECT_NE(error.find(c.text), std::string::npos) << "the text names what was refused";
  }
}

// Valid rows show case folding ("E" to "e") and trimming around fields; refused rows cover bad
// parity, 9 or 4 data bits, 3 stop bits, a non-numeric or zero baud rate, and three or five
// fields.
INSTANTIATE_TEST_SUITE_P(
    Strings, SettingsTable,
    ::testing::Values(SettingsCase{"1200,n,8,1", true, "1200,n,8,1"},
                      SettingsCase{"9600,E,7,2", true, "9600,e,7,2"},
                      SettingsCase{" 19200 , o , 5 , 1.5 ", true, "19200,o,5,1.5"},
                      SettingsCase{"115200,m,6,1", true, "115200,m,6,1"},
                      SettingsCase{"300,s,8,2", true, "300,s,8,2"},
                      SettingsCase{"1200,x,8,1", false, ""}, SettingsCase{"1200,n,9,1", false, ""},
                      SettingsCase{"1200,n,4,1", false, ""}, SettingsCase{"1200,n,8,3", false, ""},
                      SettingsCase{"fast,n,8,1", false, ""}, SettingsCase{"0,n,8,1", false, ""},
                      SettingsCase{"1200,n,8", false, ""}, SettingsCase{"", false, ""},
                      SettingsCase{"1200,n,8,1,1", false, ""}),
    [](const auto& info) {
      // The index prefix keeps names unique even for the empty text; every non-alphanumeric
      // becomes '_', so row 0, "1200,n,8,1", is named "0_1200_n_8_1".
      std::string name = std::to_string(info.index) + "_";
      for (const char* c = info.param.text; *c; ++c) name += std::isalnum(*c) ? *c : '_';
      return name;
    });

#ifdef _WIN32
TEST(DeviceForPort, PortNIsComN) {
  EXPECT_EQ(deviceForPort(1), "COM1");
  EXPECT_EQ(deviceForPort(3), "COM3");
  EXPECT_EQ(deviceForPort(12), "COM12");
}
#else
// Without the variable, port N is /dev/ttyS(N-1); the variable is unset first so the outer
// environment cannot change the first results.
TEST(DeviceForPort, EnvironmentNamesTheDeviceOtherwiseTheSerialPortsInOrder) {
  ::unsetenv("KESTRAVA_COM3");
  EXPECT_EQ(deviceForPort(1), "/dev/ttyS0");
  EXPECT_EQ(deviceForPort(3), "/dev/ttyS2");
  ::setenv("KESTRAVA_COM3", "/dev/ttyUSB0", 1);
  EXPECT_EQ(deviceForPort(3), "/dev/ttyUSB0");
  ::setenv("KESTRAVA_COM3", "", 1);
  EXPECT_EQ(deviceForPort(3), "/dev/ttyS2") << "an empty variable names nothing";
  ::unsetenv("KESTRAVA_COM3");
}
#endif

}  // namespace
}  // namespace kestrava::link
