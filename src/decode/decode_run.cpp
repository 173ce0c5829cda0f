#include "decode/decode_run.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "decode/csv_writer.h"
#include "decode/frame_scanner.h"
#include "decode/summary.h"
#include "decode/timeline_data.h"
#include "decode/timeline_png.h"
#include "decode/times_reader.h"

namespace kestrava::decode {
namespace {

constexpr std::size_t kReadBlock = 1 << 20;
constexpr const char* kProgram = "kestrava-decode: ";

std::filesystem::path fromUtf8(const std::string& path) {
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

}  // namespace

const char* const kUsage =
    "usage: kestrava-decode LOG [--csv FILE] [--summary] [--timeline FILE.png]\n"
    "  with no option the CSV goes to standard output; --csv - also means standard output\n";

std::optional<DecodeOptions> parseArguments(const std::vector<std::string>& args,
                                            std::string& error) {
  DecodeOptions options;
  bool haveLog = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool valued = arg == "--csv" || arg == "--timeline";
    if (valued && i + 1 >= args.size()) {
      error = arg + " needs a file name";
      return std::nullopt;
    }
    if (arg == "--csv") {
      options.csv = args[++i];
    } else if (arg == "--timeline") {
      options.timeline = args[++i];
    } else if (arg == "--summary") {
      options.summary = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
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
  if (!haveLog) {
    error = "no log named";
    return std::nullopt;
  }
  if (!options.csv && !options.summary && !options.timeline) options.csv = "-";
  return options;
}

int runDecode(const DecodeOptions& options, std::ostream& out, std::ostream& err) {
  const std::string& name = options.log;
  std::error_code code;
  if (std::filesystem::is_directory(fromUtf8(name), code)) {
    err << kProgram << "cannot read " << name << ": it is a directory\n";
    return kCannotRead;
  }
  std::ifstream log(fromUtf8(name), std::ios::binary);
  if (!log) {
    err << kProgram << "cannot read " << name << ": " << std::strerror(errno) << "\n";
    return kCannotRead;
  }
  // A log still being recorded is read as far as it reached when decoding began.
  const std::uint64_t size = std::filesystem::file_size(fromUtf8(name), code);
  if (code) {
    err << kProgram << "cannot read " << name << ": " << code.message() << "\n";
    return kCannotRead;
  }

  const std::string timesName = name + ".times";
  std::ifstream timesFile;
  std::unique_ptr<TimesReader> times;
  std::string timesNote = "no times file";
  if (std::filesystem::exists(fromUtf8(timesName), code)) {
    timesFile.open(fromUtf8(timesName), std::ios::binary);
    if (timesFile) {
      times = std::make_unique<TimesReader>(timesFile, size);
      timesNote = "from " + timesName;
    } else {
      err << kProgram << "warning: cannot read " << timesName << ": " << std::strerror(errno)
          << "; the times are left empty\n";
      timesNote = "the times file cannot be read";
    }
  }

  std::vector<ScanSink*> sinks;
  std::ofstream csvFile;
  std::unique_ptr<CsvWriter> csv;
  if (options.csv) {
    std::ostream* target = &out;
    if (*options.csv != "-") {
      csvFile.open(fromUtf8(*options.csv), std::ios::binary | std::ios::trunc);
      if (!csvFile) {
        err << kProgram << "cannot write " << *options.csv << ": " << std::strerror(errno) << "\n";
        return kCannotRead;
      }
      target = &csvFile;
    }
    csv = std::make_unique<CsvWriter>(*target);
    sinks.push_back(csv.get());
  }
  SummaryCollector summary;
  if (options.summary) sinks.push_back(&summary);
  TimelineCollector timeline;
  if (options.timeline) sinks.push_back(&timeline);

  FrameScanner scanner(sinks, times.get());
  std::string block(kReadBlock, '\0');
  for (std::uint64_t left = size; left > 0;) {
    log.read(block.data(),
             static_cast<std::streamsize>(std::min<std::uint64_t>(left, block.size())));
    const auto got = static_cast<std::size_t>(log.gcount());
    if (got == 0) break;
    scanner.feed(std::string_view(block.data(), got));
    left -= got;
  }
  if (log.bad()) {
    err << kProgram << "cannot read " << name << ": " << std::strerror(errno) << "\n";
    return kCannotRead;
  }
  scanner.finish();
  if (csv) csv->flush();

  if (times && !times->disagreement().empty()) {
    err << kProgram << "warning: " << timesName << " does not agree with the log ("
        << times->disagreement() << "); the times from there on are left empty\n";
    timesNote = "used as far as it agrees with the log: " + times->disagreement();
  }
  if (scanner.complete() == 0) {
    err << kProgram << name
        << (size == 0 ? ": the file is empty" : ": no complete PMI frame in the file") << "\n";
    return kNoFrame;
  }
  if (options.summary) {
    summary.write(
        out, {name, size, scanner.complete(), scanner.incomplete(), scanner.stops(), timesNote});
  }
  if (options.timeline) {
    const std::string failed = writeTimeline(timeline.data(name), *options.timeline);
    if (!failed.empty()) {
      err << kProgram << failed << "\n";
      return kCannotRead;
    }
  }
  out.flush();
  if (!out || (csvFile.is_open() && !csvFile.flush())) {
    err << kProgram << "cannot write the results: " << std::strerror(errno) << "\n";
    return kCannotRead;
  }
  return 0;
}

}  // namespace kestrava::decode
