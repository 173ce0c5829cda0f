#pragma once

#include <string>
#include <vector>

#include "link/port_list.h"

namespace kestrava::link {

// The serial ports the system knows of, from QSerialPortInfo: built-in UARTs and USB adapters
// with their maker, description, USB IDs and serial number. Pseudo-terminals are not among
// them; they are opened by typing their path.
class QtPortList : public PortList {
 public:
  std::vector<PortInfo> ports() override;
};

// Whether `device` (a path, or on Windows a port name such as COM7) is there to be opened.
bool serialDeviceExists(const std::string& device);

}  // namespace kestrava::link
