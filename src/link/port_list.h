#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kestrava::link {

// A serial port present on this computer, as the system describes it. Text is UTF-8.
struct PortInfo {
  std::string device;        // what opens it, as typed into "Comm Port": /dev/ttyUSB0, COM7
  std::string description;   // "FT232R USB UART"; may be empty
  std::string manufacturer;  // "FTDI"; may be empty
  // USB adapters only.
  std::optional<int> vendorId;
  std::optional<int> productId;
  std::string serialNumber;

  bool operator==(const PortInfo&) const = default;
};

// The serial ports present now: QSerialPortInfo in the program, a list the test plugs adapters
// into and pulls them from in the tests. Asked about once a second while the settings window
// is open.
class PortList {
 public:
  virtual ~PortList() = default;
  virtual std::vector<PortInfo> ports() = 0;
};

// One line of the settings window's list:
// "/dev/ttyUSB0: FT232R USB UART, FTDI, USB 0403:6001, serial A50285BI".
std::string describePort(const PortInfo& port);

// The order of the list: USB adapters first (the one just plugged in is what the user looks
// for), then by device name with the numbers in them in numeric order (ttyS2 before ttyS10).
void sortPorts(std::vector<PortInfo>& ports);

}  // namespace kestrava::link
