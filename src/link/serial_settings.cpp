/*
 * Parses and formats the comma-separated line settings string, and maps port numbers and typed
 * names to device names, along with the texts that name a port or a missing device to the user.
 * parseSettings checks the four fields in order and stops at the first bad one, filling error with
 * the whole text quoted plus the reason. formatSettings writes back what was accepted, with the
 * parity lower-cased and the stop bits as 1, 1.5 or 2.
 */
#include "link/serial_settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <vector>

namespace kestrava::link {
namespace {

constexpr int kMaxBaud = 4'000'000;

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> splitFields(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    // With no comma left, comma is npos and substr runs to the end, so the last field is always
    // pushed; an empty text gives one empty field.
    fields.push_back(trim(text.substr(start, comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return fields;
}

std::optional<int> wholeNumber(std::string_view field) {
  int value = 0;
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  // from_chars takes no leading plus sign, so "+9600" fails, and trailing text such as "96a" fails
  // the end check.
  if (ec != std::errc() || end != field.data() + field.size() || field.empty()) return {};
  return value;
}

bool fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

}  // namespace

std::optional<LineSettings> parseSettings(std::string_view text, std::string* error) {
  const std::string quoted = "Invalid port settings \"" + std::string(text) + "\": ";
  const auto fields = splitFields(text);
  // "9600,n,8" gives three fields and "9600,n,8,1," gives five; both are refused here.
  if (fields.size() != 4) {
    fail(error, quoted + "expected baud,parity,data bits,stop bits (for example 1200,n,8,1)");
    return {};
  }
  LineSettings s;
  const auto baud = wholeNumber(fields[0]);
  // Zero, negatives and anything above kMaxBaud are refused; a value too large for int also comes
  // back from wholeNumber as empty and ends here.
  if (!baud || *baud <= 0 || *baud > kMaxBaud) {
    fail(error, quoted + "the baud rate must be a whole number from 1 to 4000000");
    return {};
  }
  s.baud = *baud;
  if (fields[1].size() != 1 ||
      std::string_view("neoms").find(static_cast<char>(
          std::tolower(static_cast<unsigned char>(fields[1][0])))) == std::string_view::npos) {
    fail(error, quoted + "the parity must be n, e, o, m or s");
    return {};
  }
  // Stored lower-cased, so "E" and "e" give equal settings.
  s.parity = static_cast<char>(std::tolower(static_cast<unsigned char>(fields[1][0])));
  const auto bits = wholeNumber(fields[2]);
  if (!bits || *bits < 5 || *bits > 8) {
    fail(error, quoted + "the data bits must be 5, 6, 7 or 8");
    return {};
  }
  s.dataBits = *bits;
  if (fields[3] == "1") {
    s.stopBits = StopBits::One;
  } else if (fields[3] == "1.5") {
    s.stopBits = StopBits::OneAndHalf;
  } else if (fields[3] == "2") {
    s.stopBits = StopBits::Two;
  } else {
    fail(error, quoted + "the stop bits must be 1, 1.5 or 2");
    return {};
  }
  return s;
}

std::string formatSettings(const LineSettings& s) {
  // Any value other than One or Two is written as 1.5.
  const char* stop = s.stopBits == StopBits::One ? "1" : s.stopBits == StopBits::Two ? "2" : "1.5";
  return std::to_string(s.baud) + "," + s.parity + "," + std::to_string(s.dataBits) + "," + stop;
}

std::string deviceForPort(int port) {
#ifdef _WIN32
  return "COM" + std::to_string(port);
#else
  const std::string variable = "KESTRAVA_COM" + std::to_string(port);
  // An empty variable counts as unset; port 3 without KESTRAVA_COM3 gives /dev/ttyS2.
  if (const char* named = std::getenv(variable.c_str()); named && *named) return named;
  return "/dev/ttyS" + std::to_string(port - 1);
#endif
}

std::string deviceNamed(std::string_view name) {
#ifdef _WIN32
  // "com10" becomes "COM10": the serial library reaches ports from COM10 up through their
  // "\\.\" name, which it makes for names that start with "COM" only.
  const bool comName = name.size() > 3 && (name[0] == 'c' || name[0] == 'C') &&
                       (name[1] == 'o' || name[1] == 'O') && (name[2] == 'm' || name[2] == 'M') &&
                       std::all_of(name.begin() + 3, name.end(), [](char c) {
                         return std::isdigit(static_cast<unsigned char>(c));
                       });
  if (comName) return "COM" + std::string(name.substr(3));
  return std::string(name);
#else
  const auto startsWith = [name](std::string_view head) {
    return name.substr(0, head.size()) == head;
  };
  // Only the text is tested; no file is looked up, so a path that does not exist passes through
  // unchanged.
  if (startsWith("/") || startsWith("./") || startsWith("../")) return std::string(name);
  return "/dev/" + std::string(name);
#endif
}

std::string portLabel(int port, const std::string& device) {
  if (!device.empty()) return device;
  return "port " + std::to_string(port) + " (" + deviceForPort(port) + ")";
}

std::string missingDeviceText(const std::string& device) {
  return "There is no serial device " + device +
         " on this computer. Connect the adapter, then choose it in the list of CommPort > "
         "Settings...";
}

}  // namespace kestrava::link
