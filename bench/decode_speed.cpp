// kestrava-decode's speed and memory: logs of a simulated visit, decoded by the program in a
// child process with the CSV going to /dev/null. Prints megabytes of log a second, CPU time and
// peak resident memory against the log's size. Asserts nothing.
//
//   decode_speed [MB ...]      log sizes without a times file (default 25 100 400)

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sim/controller.h"

namespace {

constexpr double kMB = 1e6;

struct Visit {
  double hours = 0;
  std::uint64_t timesBytes = 0;
};

// About `bytes` of log as a recorder keeps it while polling a car that goes floor to floor: each
// poll's answer, the velocity while the car moves, and after each stop the "bbt" and "flt0"
// readings. With `baud` above 0 the times file beside it has a line for every 20 ms of
// arrivals at that rate, as the serial component reads a steady trickle.
Visit writeVisit(const std::string& path, std::uint64_t bytes, int baud) {
  std::ofstream log(path, std::ios::binary | std::ios::trunc);
  std::ofstream times;
  if (baud > 0) times.open(path + ".times", std::ios::binary | std::ios::trunc);
  kestrava::sim::Controller controller(7);
  std::uint64_t written = 0;
  double nowMs = 1765535102345.0;
  const double start = nowMs;
  const std::size_t perRead = baud > 0 ? std::max(1, baud / 10 / 50) : 0;
  bool wasMoving = false;
  std::string text;
  Visit visit;
  while (written < bytes) {
    std::string answer = controller.receive("pmii\r");
    const bool moving = controller.car().moving();
    if (moving) answer += controller.receive("vel\r");
    if (wasMoving && !moving) {
      answer += controller.receive("vel\r") + controller.receive("bbt\r");
      answer += controller.receive("flt0\r");
    }
    wasMoving = moving;
    for (std::size_t at = 0; baud > 0 && at < answer.size(); at += perRead) {
      text =
          std::to_string(written + at) + " " + std::to_string(static_cast<long long>(nowMs)) + "\n";
      times << text;
      visit.timesBytes += text.size();
      nowMs += 20;
    }
    log << answer;
    written += answer.size();
    // The answer's time on the line (at 1200 baud when there are no times), then a second's
    // silence before the next poll.
    const double lineMs = baud > 0 ? 0.0 : answer.size() * 10000.0 / 1200;
    nowMs += lineMs + 1000;
    for (int i = 0; i < (lineMs + 1000) / kestrava::sim::CarModel::kStepMs; ++i) {
      controller.car().step();
    }
  }
  visit.hours = (nowMs - start) / 3.6e6;
  return visit;
}

struct Run {
  double seconds;
  double cpu;
  long peakKb;
  int status;
};

Run decode(const std::vector<std::string>& args) {
  const auto begun = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    std::vector<char*> argv;
    static std::string program = KESTRAVA_DECODE_PATH;
    argv.push_back(program.data());
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
  const double cpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                     (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return {seconds, cpu, usage.ru_maxrss, WEXITSTATUS(status)};
}

void report(const char* what, const std::string& log, const std::vector<std::string>& args) {
  const double mb = static_cast<double>(std::filesystem::file_size(log)) / kMB;
  const Run run = decode(args);
  std::printf("%-44s %8.1f MB %8.1f MB/s %7.2f CPU s %8.1f MB peak resident%s\n", what, mb,
              mb / run.seconds, run.cpu, run.peakKb / 1024.0, run.status == 0 ? "" : "  (failed)");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {25, 100, 400};
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kestrava-decode-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string log = (dir / "visit.LOG").string();

  std::printf("kestrava-decode, CSV to /dev/null, files in the page cache\n");
  for (const int mb : sizes) {
    writeVisit(log, static_cast<std::uint64_t>(mb) * 1'000'000, 0);
    report(("CSV, no times file, " + std::to_string(mb) + " MB").c_str(), log, {log});
  }
  for (const int baud : {19200, 1200}) {
    const std::uint64_t bytes = baud == 1200 ? 25'000'000 : 100'000'000;
    const Visit visit = writeVisit(log, bytes, baud);
    const double timesMb = static_cast<double>(visit.timesBytes) / kMB;
    std::printf("  times file at %d baud: %.1f MB beside %.1f MB of log\n", baud, timesMb,
                static_cast<double>(bytes) / kMB);
    report(("CSV with its times file, " + std::to_string(baud) + " baud").c_str(), log, {log});
    if (baud == 19200) {
      report("--summary --timeline, times file, 19200 baud", log,
             {log, "--summary", "--timeline", (dir / "t.png").string()});
      writeVisit(log, bytes / 4, baud);
      report("the same, a quarter of the log", log,
             {log, "--summary", "--timeline", (dir / "t.png").string()});
    }
  }
  std::filesystem::remove_all(dir);
  return 0;
}
