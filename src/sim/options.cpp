/*
 * Turns kestrava-sim's arguments into Options, or into an exit status once the answer has been
 * written. parseOptions walks the list once, left to right. --help and --version answer on `out`
 * and stop at once, whatever came before them. Each of --link, --seed and --baud takes the next
 * argument as its value, and the numeric ones are checked through number. An unknown word, or a
 * missing or bad value, goes through refuse, which writes the reason and the usage on `err` and
 * returns kUsageError. When an option is repeated, its last value wins.
 */
#include "sim/options.h"

#include <charconv>
#include <limits>

#include "kestrava_version.h"

namespace kestrava::sim {
namespace {

constexpr const char* kUsage =
    "usage: kestrava-sim [--link PATH] [--seed N] [--baud N] [--help] [--version]\n"
    "\n"
    "Plays a Corvane elevator controller on a pseudo-terminal, for development and training.\n"
    "It prints the device and keeps a symbolic link to it at PATH; point Kestrava's port at it.\n"
    "\n"
    "  --link PATH  the symbolic link (default $XDG_RUNTIME_DIR/kestrava-sim)\n"
    "  --seed N     the seed of the car's own journeys, 0 to 4294967295 (default 1)\n"
    "  --baud N     pace answers at N baud, 1 to 4000000 (default: the rate set on the line)\n"
    "  --help       show this and exit\n"
    "  --version    show the version and exit\n";

// The whole text as a number in [low, high], digits only.
template <class T>
std::optional<T> number(const std::string& text, T low, T high) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  // from_chars takes a '-' for signed types but never a '+', and stops at the first other
  // character. The sign test rejects both signs, and at != end rejects trailing text such as
  // '12x'. A value beyond T's range comes back as an error.
  if (text.empty() || text[0] == '-' || text[0] == '+' || error != std::errc() || at != end)
    return std::nullopt;
  // This checks the range within T: '0' parses for --baud but fails low = 1.
  if (value < low || value > high) return std::nullopt;
  return value;
}

Parsed refuse(std::ostream& err, const std::string& why) {
  err << "kestrava-sim: " << why << '\n' << kUsage;
  return {std::nullopt, kUsageError};
}

}  // namespace

Parsed parseOptions(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      out << kUsage;
      return {std::nullopt, 0};
    }
    if (arg == "--version") {
      out << "kestrava-sim " << kVersion << '\n';
      return {std::nullopt, 0};
    }
    if (arg != "--link" && arg != "--seed" && arg != "--baud") {
      // rfind('-', 0) == 0 tests for a leading dash, so '-x' is reported as an unknown option and
      // 'foo' as an unknown argument.
      return refuse(err, "unknown " + std::string(arg.rfind('-', 0) == 0 ? "option" : "argument") +
                             " '" + arg + "'");
    }
    // The option is the last argument with nothing after it, as in ['--seed'].
    if (i + 1 == args.size()) return refuse(err, arg + " needs a value");
    const std::string& value = args[++i];
    if (arg == "--link") {
      if (value.empty()) return refuse(err, "--link needs a path");
      options.link = value;
    } else if (arg == "--seed") {
      // The bounds are the whole uint32 range, so '4294967296' is refused by from_chars as out of
      // range rather than by the bounds.
      const auto seed = number<std::uint32_t>(value, 0, std::numeric_limits<std::uint32_t>::max());
      if (!seed) return refuse(err, "--seed '" + value + "' is not a number from 0 to 4294967295");
      options.seed = *seed;
    } else {
      const auto baud = number<int>(value, 1, kMaxBaud);
      if (!baud) return refuse(err, "--baud '" + value + "' is not a number from 1 to 4000000");
      options.baud = *baud;
    }
  }
  return {options, 0};
}

}  // namespace kestrava::sim
