#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kestrava::decode {

// kestrava-decode LOG [--csv FILE] [--summary] [--timeline FILE] [--local], --help, --version
struct DecodeOptions {
  std::string log;
  std::optional<std::string> csv;  // "-" is standard output
  bool summary = false;
  std::optional<std::string> timeline;
  std::string timelineFormat;  // Qt's image writer's name for the picture's format
  bool local = false;          // times in the machine's local time rather than UTC
  bool help = false;           // print the usage and do nothing else
  bool version = false;        // print the version and do nothing else
};

inline constexpr int kCannotRead = 1;  // the log cannot be read (or an output not written)
inline constexpr int kNoFrame = 2;     // the log holds no complete frame
inline constexpr int kBadArguments = 64;

// The options from the command line's arguments (without the program name); empty and the
// reason when they make no sense. No output asked for means the CSV on standard output.
std::optional<DecodeOptions> parseArguments(const std::vector<std::string>& args,
                                            std::string& error);

// The picture format for a file name, by its ending in any case: "png", "jpeg" (.jpg, .jpeg) or
// "bmp"; empty for any other.
std::string pictureFormat(const std::string& path);

extern const char* const kUsage;
// "kestrava-decode <the project's version>".
std::string versionLine();

}  // namespace kestrava::decode
