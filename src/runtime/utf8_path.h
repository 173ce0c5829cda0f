#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace kestrava::form {

// File names travel as UTF-8 strings; std::filesystem takes them as UTF-8 this way on every
// system (on Windows a plain std::string would be read in the ANSI code page).
inline std::filesystem::path utf8Path(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

inline std::string utf8Name(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

// Whether two names are one file: the same name, or two names of one existing file (a link,
// another spelling of its folder).
inline bool sameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code error;
  return std::filesystem::equivalent(utf8Path(a), utf8Path(b), error) && !error;
}

}  // namespace kestrava::form
