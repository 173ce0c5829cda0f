/*
 * Reads the decoder's command line into DecodeOptions and provides its usage text, version line
 * and picture-format lookup. parseArguments walks the arguments once, collecting options and a
 * single log name. It then checks in order: help or version returns at once, a log is required, a
 * timeline needs a known ending, and CSV and timeline may not name the same file. When no output
 * is asked for, the CSV goes to standard output. On any failure it sets error and returns nothing.
 */
#include "decode/arguments.h"

#include <algorithm>
#include <cctype>

#ifndef KESTRAVA_VERSION
#error "KESTRAVA_VERSION is the project's version, set by the build"
#endif

namespace kestrava::decode {

const char* const kUsage =
    "usage: kestrava-decode LOG [--csv FILE] [--summary] [--timeline FILE] [--local]\n"
    "       kestrava-decode --help | --version\n"
    "  LOG              a communications log; its times file LOG.times is read when it exists\n"
    "  --csv FILE       every complete frame as CSV into FILE (- is standard output; with no\n"
    "                   other output asked for the CSV goes there)\n"
    "  --summary        the visit in a few lines on standard output\n"
    "  --timeline FILE  the timeline picture, PNG, JPEG or BMP by FILE's ending (.png, .jpg,\n"
    "                   .jpeg, .bmp)\n"
    "  --local          times in this machine's local time with their offset (default UTC)\n"
    "  --help           this text;  --version  the version\n"
    "exit status: 0 done; 1 the log cannot be read or an output cannot be written; 2 the log\n"
    "holds no complete frame; 64 arguments that make no sense\n";

std::string versionLine() {
  // The #error above stops a build that does not define the macro.
  return std::string("kestrava-decode ") + KESTRAVA_VERSION;
}

std::string pictureFormat(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  // Only a dot after the last slash or backslash counts, so "out.v2/pic" has no ending and gives
  // empty.
  if (dot == std::string::npos || path.find_first_of("/\\", dot) != std::string::npos) return {};
  std::string ending = path.substr(dot + 1);
  // Lowercased so that "Plot.PNG" gives "png".
  std::transform(ending.begin(), ending.end(), ending.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ending == "png" || ending == "bmp") return ending;
  // Both endings map to the one name "jpeg".
  if (ending == "jpg" || ending == "jpeg") return "jpeg";
  return {};
}

std::optional<DecodeOptions> parseArguments(const std::vector<std::string>& args,
                                            std::string& error) {
  DecodeOptions options;
  bool haveLog = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is not an option and is taken as the log name. After "--", every argument is a
    // name.
    const bool option = !optionsEnded && arg.size() > 1 && arg[0] == '-';
    const bool valued = option && (arg == "--csv" || arg == "--timeline");
    // A valued option given last is rejected here, before its name is matched below.
    if (valued && i + 1 >= args.size()) {
      error = arg + " needs a file name";
      return std::nullopt;
    }
    // Help and version only set flags, so a bad argument later in the line still gives an error.
    if (option && (arg == "--help" || arg == "-h")) {
      options.help = true;
    } else if (option && arg == "--version") {
      options.version = true;
    } else if (option && arg == "--") {
      optionsEnded = true;
    } else if (option && arg == "--csv") {
      // ++i takes the next argument as the file name, even when it starts with '-'.
      options.csv = args[++i];
    } else if (option && arg == "--timeline") {
      options.timeline = args[++i];
    } else if (option && arg == "--summary") {
      options.summary = true;
    } else if (option && arg == "--local") {
      options.local = true;
    } else if (option) {
      error = "unknown option " + arg;
      return std::nullopt;
    } else if (!haveLog) {
      options.log = arg;
      haveLog = true;
    } else {
      error = "one log at a time";
      return std::nullopt;
    }
  }
  // Help and version need no log and skip every later check.
  if (options.help || options.version) return options;
  if (!haveLog) {
    error = "no log named";
    return std::nullopt;
  }
  if (options.timeline) {
    options.timelineFormat = pictureFormat(*options.timeline);
    if (options.timelineFormat.empty()) {
      error = "cannot write " + *options.timeline +
              ": unknown picture format (the name ends in .png, .jpg, .jpeg or .bmp)";
      return std::nullopt;
    }
  }
  // Exact string comparison of the two names as given.
  if (options.csv && options.timeline && *options.csv == *options.timeline) {
    error = "--csv and --timeline name the same file " + *options.csv;
    return std::nullopt;
  }
  // With no output named, the default is CSV to standard output.
  if (!options.csv && !options.summary && !options.timeline) options.csv = "-";
  return options;
}

}  // namespace kestrava::decode
