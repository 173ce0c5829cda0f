#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kestrava::decode {

// kestrava-decode LOG [--csv FILE] [--summary] [--timeline FILE.png]
struct DecodeOptions {
  std::string log;
  std::optional<std::string> csv;  // "-" is standard output
  bool summary = false;
  std::optional<std::string> timeline;
};

inline constexpr int kCannotRead = 1;  // the log cannot be read (or an output not written)
inline constexpr int kNoFrame = 2;     // the log holds no complete frame
inline constexpr int kBadArguments = 64;

// The options from the command line's arguments (without the program name); empty and the
// reason when they make no sense. No option at all asks for the CSV on standard output.
std::optional<DecodeOptions> parseArguments(const std::vector<std::string>& args,
                                            std::string& error);
extern const char* const kUsage;

// Decodes the log as asked, in one pass. Results go to `out` (the CSV for "-" and the summary),
// complaints to `err`, one line each. Returns the exit status.
int runDecode(const DecodeOptions& options, std::ostream& out, std::ostream& err);

}  // namespace kestrava::decode
