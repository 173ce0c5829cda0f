/*
 * Formats and orders the entries of the settings window's port list. describePort joins the
 * non-empty facts about one port after its device name. sortPorts puts USB ports first and
 * compares device names with their digit runs read as numbers.
 */
#include "link/port_list.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

namespace kestrava::link {
namespace {

std::string hex4(int value) {
  char text[8];
  // Masked to 16 bits and zero-padded, so 0x403 prints as "0403".
  std::snprintf(text, sizeof text, "%04x", value & 0xFFFF);
  return text;
}

bool isDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// "ttyS2" before "ttyS10": runs of digits compare by their value.
bool naturalLess(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      std::size_t ei = i;
      std::size_t ej = j;
      while (ei < a.size() && isDigit(a[ei])) ++ei;
      while (ej < b.size() && isDigit(b[ej])) ++ej;
      std::string_view na(a.data() + i, ei - i);
      std::string_view nb(b.data() + j, ej - j);
      while (na.size() > 1 && na.front() == '0') na.remove_prefix(1);
      while (nb.size() > 1 && nb.front() == '0') nb.remove_prefix(1);
      // More digits means a larger number, so "10" sorts after "9" before any digit is compared.
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      i = ei;
      j = ej;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  // One name ran out, and the one with less left is smaller, so "ttyS" comes before "ttyS1"; equal
  // names give false.
  return a.size() - i < b.size() - j;
}

}  // namespace

std::string describePort(const PortInfo& port) {
  std::vector<std::string> parts;
  if (!port.description.empty()) parts.push_back(port.description);
  if (!port.manufacturer.empty() && port.manufacturer != port.description) {
    parts.push_back(port.manufacturer);
  }
  // A product id without a vendor id is not shown.
  if (port.vendorId && port.productId) {
    parts.push_back("USB " + hex4(*port.vendorId) + ":" + hex4(*port.productId));
  } else if (port.vendorId) {
    parts.push_back("USB vendor " + hex4(*port.vendorId));
  }
  if (!port.serialNumber.empty()) parts.push_back("serial " + port.serialNumber);
  std::string line = port.device;
  for (std::size_t i = 0; i < parts.size(); ++i) line += (i == 0 ? ": " : ", ") + parts[i];
  return line;
}

void sortPorts(std::vector<PortInfo>& ports) {
  // The sort is stable, so ports whose names compare equal keep the order the system listed them
  // in.
  std::stable_sort(ports.begin(), ports.end(), [](const PortInfo& a, const PortInfo& b) {
    const bool usbA = a.vendorId.has_value();
    const bool usbB = b.vendorId.has_value();
    if (usbA != usbB) return usbA;
    return naturalLess(a.device, b.device);
  });
}

}  // namespace kestrava::link
