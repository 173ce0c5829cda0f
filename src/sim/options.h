#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kestrava::sim {

// kestrava-sim's command line:
//
//   kestrava-sim [--link PATH] [--seed N] [--baud N] [--help] [--version]
struct Options {
  std::string link;        // empty: the default place
  std::uint32_t seed = 1;  // 0 to 4294967295
  int baud = 0;            // 0: the rate set on the line; else 1 to kMaxBaud
};

inline constexpr int kMaxBaud = 4'000'000;
inline constexpr int kUsageError = 64;  // EX_USAGE

// The options, or the exit status once the answer is written: 0 after --help (usage on `out`)
// or --version, kUsageError after a bad command line (the reason and the usage on `err`).
struct Parsed {
  std::optional<Options> options;
  int status = 0;
};
Parsed parseOptions(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kestrava::sim
