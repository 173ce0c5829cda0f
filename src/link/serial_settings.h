#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrava::link {

enum class StopBits { One, OneAndHalf, Two };

// The line settings of a settings string such as "1200,n,8,1".
struct LineSettings {
  int baud = 1200;
  char parity = 'n';  // n, e, o, m or s
  int dataBits = 8;   // 5 to 8
  StopBits stopBits = StopBits::One;

  bool operator==(const LineSettings&) const = default;
};

// Reads "baud,parity,data bits,stop bits". Blanks around the fields are allowed and the parity
// letter may be in either case. On failure `error` (when given) says which field is wrong.
std::optional<LineSettings> parseSettings(std::string_view text, std::string* error = nullptr);
// The settings string in its usual form, e.g. "9600,e,7,1.5".
std::string formatSettings(const LineSettings& settings);

// The device that port number `port` opens. On Windows that is "COM<port>". Elsewhere it is
// the device named by the environment variable KESTRAVA_COM<port> when that is set, otherwise
// /dev/ttyS<port - 1> (port 1 is the first serial port, /dev/ttyS0).
std::string deviceForPort(int port);

// The device a name typed for a port stands for. On Windows the name as it stands ("COM7",
// "\\.\COM12"), a port name in capitals ("com12" is "COM12").
// Elsewhere an absolute path, or one from "./" or "../", as it stands; any other name lies in
// /dev: "ttyUSB0" is /dev/ttyUSB0, "serial/by-id/usb-FTDI..." is /dev/serial/by-id/usb-FTDI...
std::string deviceNamed(std::string_view name);

// The port as chosen, in the user's words: "port 1 (/dev/ttyS0)" for a number, the device
// itself ("/dev/ttyUSB0") when one is chosen in the number's place.
std::string portLabel(int port, const std::string& device);

// Why a device that does not exist cannot be chosen, naming it.
std::string missingDeviceText(const std::string& device);

}  // namespace kestrava::link
