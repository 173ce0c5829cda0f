/*
 * Runs the decoder end to end: it checks the log and the output names, opens the optional times
 * file and prepares every output file as a temporary. It then feeds the log in blocks through one
 * FrameScanner, whose sinks build the CSV, the visit span, the summary and the timeline data. The
 * temporaries are moved into place only after the scan, the written results and the flush of
 * standard output have all succeeded; any earlier return leaves them to be removed. decodeMain
 * parses the arguments and answers --help and --version before any run.
 */
#include "decode/decode_run.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "decode/csv_writer.h"
#include "decode/frame_scanner.h"
#include "decode/output_file.h"
#include "decode/summary.h"
#include "decode/timeline_data.h"
#include "decode/timeline_png.h"
#include "decode/times_reader.h"
#include "decode/visit_span.h"
#include "runtime/utf8_path.h"

namespace kestrava::decode {
namespace {

constexpr std::size_t kReadBlock = 1 << 20;
constexpr const char* kProgram = "kestrava-decode: ";

// An output named after the log or its times file would replace what it is made from.
std::string overwritesInput(const DecodeOptions& options, const std::string& timesName) {
  // "-" stands for standard output, which cannot clash with a file.
  for (const auto& output : {options.csv, options.timeline}) {
    if (!output || *output == "-") continue;
    if (form::sameFile(*output, options.log)) return *output + " is the log itself";
    if (form::sameFile(*output, timesName)) return *output + " is the log's times file";
  }
  if (options.csv && options.timeline && form::sameFile(*options.csv, *options.timeline)) {
    return "--csv and --timeline name the same file " + *options.csv;
  }
  return {};
}

}  // namespace

int runDecode(const DecodeOptions& options, std::ostream& out, std::ostream& err) {
  const std::string& name = options.log;
  const std::string timesName = name + ".times";
  std::error_code code;
  // Tested before opening, so a directory gets its own message rather than whatever the open or a
  // read would report.
  if (std::filesystem::is_directory(form::utf8Path(name), code)) {
    err << kProgram << "cannot read " << name << ": it is a directory\n";
    return kCannotRead;
  }
  std::ifstream log(form::utf8Path(name), std::ios::binary);
  if (!log) {
    err << kProgram << "cannot read " << name << ": " << std::strerror(errno) << "\n";
    return kCannotRead;
  }
  // Checked before any output file is prepared, so a clash touches nothing.
  if (const std::string clash = overwritesInput(options, timesName); !clash.empty()) {
    err << kProgram << clash << "; nothing written\n";
    return kBadArguments;
  }
  // A log still being recorded is read as far as it reached when decoding began.
  const std::uint64_t size = std::filesystem::file_size(form::utf8Path(name), code);
  if (code) {
    err << kProgram << "cannot read " << name << ": " << code.message() << "\n";
    return kCannotRead;
  }

  std::ifstream timesFile;
  std::unique_ptr<TimesReader> times;
  std::string timesNote = "no times file";
  // A missing times file is not an error; one that exists but cannot be opened only warns, and the
  // run goes on with empty times.
  if (std::filesystem::exists(form::utf8Path(timesName), code)) {
    timesFile.open(form::utf8Path(timesName), std::ios::binary);
    if (timesFile) {
      times = std::make_unique<TimesReader>(timesFile, size);
      timesNote = "from " + timesName;
    } else {
      err << kProgram << "warning: cannot read " << timesName << ": " << std::strerror(errno)
          << "; the times are left empty\n";
      timesNote = "the times file cannot be read";
    }
  }

  const TimeShown shown(options.local);
  std::vector<ScanSink*> sinks;
  OutputFile csvFile;
  OutputFile pictureFile;
  std::string why;
  // Both outputs are prepared before any decoding, so a place that cannot be written fails the run
  // early; "-" for the CSV needs no file.
  if (options.csv && *options.csv != "-" && !csvFile.prepare(*options.csv, why)) {
    err << kProgram << "cannot write " << *options.csv << ": " << why << "\n";
    return kCannotRead;
  }
  if (options.timeline && !pictureFile.prepare(*options.timeline, why)) {
    err << kProgram << "cannot write " << *options.timeline << ": " << why << "\n";
    return kCannotRead;
  }
  std::unique_ptr<CsvWriter> csv;
  if (options.csv) {
    csv = std::make_unique<CsvWriter>(*options.csv == "-" ? out : csvFile.stream(), shown);
    sinks.push_back(csv.get());
  }
  SpanCollector span;
  sinks.push_back(&span);
  SummaryCollector summary;
  if (options.summary) sinks.push_back(&summary);
  TimelineCollector timeline;
  if (options.timeline) sinks.push_back(&timeline);

  FrameScanner scanner(sinks, times.get());
  std::string block(kReadBlock, '\0');
  // Reading stops at the size taken above; a read that returns nothing ends the loop early, as
  // when the file has become shorter.
  for (std::uint64_t left = size; left > 0;) {
    log.read(block.data(),
             static_cast<std::streamsize>(std::min<std::uint64_t>(left, block.size())));
    const auto got = static_cast<std::size_t>(log.gcount());
    if (got == 0) break;
    scanner.feed(std::string_view(block.data(), got));
    left -= got;
  }
  // Hitting the end early sets only eof and fail, so only bad() here means a read error.
  if (log.bad()) {
    err << kProgram << "cannot read " << name << ": " << std::strerror(errno) << "\n";
    return kCannotRead;
  }
  scanner.finish();
  // The writer still holds buffered rows. They must reach the temporary file before commit()
  // closes and renames it, because the writer is destroyed only after that.
  if (csv) csv->flush();

  if (times && !times->disagreement().empty()) {
    err << kProgram << "warning: " << timesName << " does not agree with the log ("
        << times->disagreement() << "); the times from there on are left empty\n";
    timesNote = "used as far as it agrees with the log: " + times->disagreement();
  }
  // Returning here leaves the prepared temporaries uncommitted, so their destructors remove them.
  if (scanner.complete() == 0) {
    err << kProgram << name
        << (size == 0 ? ": the file is empty" : ": no complete PMI frame in the file") << "\n";
    return kNoFrame;
  }
  if (options.summary) {
    summary.write(
        out, {name, size, scanner.complete(), scanner.incomplete(), scanner.stops(), timesNote},
        span.span(), shown);
  }
  if (options.timeline) {
    const std::string failed =
        writeTimeline(timeline.data(name, span.span()), pictureFile.temporaryName(),
                      options.timelineFormat, shown);
    if (!failed.empty()) {
      err << kProgram << "cannot write " << *options.timeline << ": " << failed << "\n";
      return kCannotRead;
    }
  }
  // Standard output is checked before any commit, so a failed write to it leaves the files at
  // their places unchanged.
  out.flush();
  if (!out) {
    err << kProgram << "cannot write the results to standard output: " << std::strerror(errno)
        << "\n";
    return kCannotRead;
  }
  // The CSV is committed before the picture; an output sent to standard output has no file to
  // move.
  for (auto [file, target] : {std::pair{&csvFile, options.csv}, {&pictureFile, options.timeline}}) {
    if (!target || *target == "-") continue;
    if (!file->commit(why)) {
      err << kProgram << "cannot write " << *target << ": " << why << "\n";
      return kCannotRead;
    }
  }
  return 0;
}

int decodeMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string error;
  const auto options = parseArguments(args, error);
  if (!options) {
    err << kProgram << error << "\n" << kUsage;
    return kBadArguments;
  }
  if (options->help) {
    out << kUsage;
    return out.flush() ? 0 : kCannotRead;
  }
  if (options->version) {
    out << versionLine() << "\n";
    return out.flush() ? 0 : kCannotRead;
  }
  return runDecode(*options, out, err);
}

}  // namespace kestrava::decode
