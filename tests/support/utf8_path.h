#pragma once

#include <filesystem>
#include <string>

namespace kestrava::testing {

// The program keeps names as UTF-8 strings. std::filesystem takes and gives UTF-8 only through
// its u8 forms: on Windows its plain strings are in the ANSI code page, which turns "ö" into
// something else or nothing.
inline std::filesystem::path utf8Path(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

inline std::string utf8Name(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

}  // namespace kestrava::testing
