// Receive-path throughput: bytes per second the whole receive path absorbs, from a real
// pseudo-terminal through the QSerialPort component, the comm event, AppendToTerm, the frame
// detection and the Qt window shown, with and without a log open (opened from the File menu, its
// times file beside it); CPU seconds per MB; the CPU share and the wake-ups of all the
// process's threads at a paced 115,200 baud; how long a chunk takes from its arrival to the
// terminal's showing it; resident memory; how many reads a flood took, the longest of them, and
// how long the terminal is at its end (a read longer than a trim must not grow it). A child
// process plays the far end, so the figures are Kestrava's alone. Prints figures; asserts
// nothing.
//
//   receive_throughput [flood-MB [paced-seconds [shown|hidden]]]
//
// The flood runs three times each way, without and with a log in turn: one run takes a second
// or two, and this shared machine's speed varies from second to second. 0 MB or 0 seconds skip
// those runs; the last argument keeps one of the two paced runs (for a profile).

#include <pty.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "bench_program.h"
#include "bench_support.h"
#include "ui/widgets/terminal_view.h"

using namespace kestrava;
using bench::cpuSeconds;

namespace {

long statusKb(const char* field);

// The serial component, counting what it hands over. It notes the resident size once the first
// minute's worth has arrived and ends the run's loop when all of it has, so the benchmark adds
// no wake-ups of its own to the figures.
class CountingComm : public link::QtCommControl {
 public:
  std::string Input() override {
    std::string s = QtCommControl::Input();
    received += s.size();
    if (!s.empty()) ++reads;
    longestRead = std::max(longestRead, s.size());
    if (!firstMinuteKb && received >= kFirstMinute) firstMinuteKb = statusKb("VmRSS:");
    if (received >= expected && done) done->quit();
    return s;
  }
  static constexpr std::size_t kFirstMinute = 11520 * 60;
  std::size_t received = 0, expected = 0;
  std::size_t reads = 0, longestRead = 0;  // reads that brought bytes, and the longest of them
  long firstMinuteKb = 0;
  QEventLoop* done = nullptr;
};

long statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
  }
  return 0;
}

// 40 characters and CR LF a line, like a controller's output at 115,200 baud.
std::string lineText(std::size_t n) {
  std::string line = "PMI " + std::to_string(n % 10) + "  0 1 0 0 1 1 0 1 0 1 0 0 0 1 0 1 ";
  line.resize(40, '0');
  return line + "\r\n";
}

// When each write of the far end was done and how many bytes had been sent by then, in memory
// that the far end's process shares with this one (paced runs only).
struct Sent {
  std::int64_t ns;
  std::size_t total;
};
struct SentLog {
  std::atomic<std::size_t> count{0};
  Sent writes[1];  // as many as were mapped
};
std::int64_t monotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The far end, in a process of its own: `bytes` flat out, or paced at `bytesPerSecond` in
// chunks of 1 to 64 bytes, each write noted in `sentLog`.
pid_t farEnd(int master, std::size_t bytes, double bytesPerSecond, SentLog* sentLog) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  std::mt19937 rng(1);
  std::string pending;
  std::size_t sent = 0, lines = 0;
  const auto start = std::chrono::steady_clock::now();
  while (sent < bytes) {
    if (pending.size() < 64) pending += lineText(lines++);
    std::size_t chunk =
        bytesPerSecond > 0 ? 1 + rng() % 64 : std::min<std::size_t>(pending.size(), 4096);
    chunk = std::min({chunk, pending.size(), bytes - sent});
    if (bytesPerSecond > 0) {
      const auto due = start + std::chrono::duration<double>(sent / bytesPerSecond);
      std::this_thread::sleep_until(due);
    }
    const ssize_t n = write(master, pending.data(), chunk);
    if (n <= 0) continue;
    pending.erase(0, static_cast<std::size_t>(n));
    sent += static_cast<std::size_t>(n);
    if (sentLog) {
      const std::size_t i = sentLog->count.load();
      sentLog->writes[i] = {monotonicNs(), sent};
      sentLog->count.store(i + 1);
    }
    if (bytesPerSecond <= 0 && pending.size() < 4096) {
      while (pending.size() < 8192) pending += lineText(lines++);
    }
  }
  _exit(0);
}

struct Result {
  double seconds, cpu;
  std::size_t bytes;
  long rssKb, peakKb, rssAfterFirstMinuteKb;
  long wakeUps;                    // times the process's threads slept and woke again
  std::size_t reads, longestRead;  // receive events with bytes, and the most one brought
  int termLength;                  // characters the terminal holds at the end
  std::vector<double> latencyMs;   // from each paced write to the terminal's showing its bytes
  std::map<std::string, long> wakeUpsByThread;
};

// Notes when the terminal widget takes text and when it paints: everything received before
// the widget last took the core's text is on screen after the next paint.
class ShowingWatch : public QObject {
 public:
  ShowingWatch(ui::TerminalView* term, const CountingComm& port) : port_(port) {
    QObject::connect(term, &ui::TerminalView::contentsChanged, this,
                     [this] { taken_ = port_.received; });
    term->viewport()->installEventFilter(this);
  }
  // (time, bytes shown by then) at each paint.
  std::vector<std::pair<std::int64_t, std::size_t>> paints;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint && (paints.empty() || paints.back().second < taken_)) {
      paints.emplace_back(monotonicNs(), taken_);
    }
    return false;
  }

 private:
  const CountingComm& port_;
  std::size_t taken_ = 0;
};

std::vector<double> latencies(const SentLog& sent, const ShowingWatch& watch) {
  std::vector<double> out;
  std::size_t p = 0;
  for (std::size_t i = 0; i < sent.count; ++i) {
    const Sent& w = sent.writes[i];
    while (p < watch.paints.size() && watch.paints[p].second < w.total) ++p;
    if (p == watch.paints.size()) break;
    out.push_back((watch.paints[p].first - w.ns) / 1e6);
  }
  return out;
}

// `shown`: the terminal window on screen; without it, the receive path alone (the core's
// window exists, nothing draws it).
Result run(std::size_t bytes, double paced, bool withLog, bool shown = true) {
  int master = -1, slave = -1;
  char name[256];
  termios raw{};
  cfmakeraw(&raw);
  openpty(&master, &slave, name, &raw, nullptr);
  setenv("KESTRAVA_COM1", name, 1);
  QTemporaryDir dir;
  SentLog* sentLog = nullptr;
  const std::size_t mapped = paced > 0 ? sizeof(SentLog) + bytes * sizeof(Sent) : 0;
  if (mapped) {
    void* at = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    sentLog = new (at) SentLog;
  }
  Result r{};
  {
    bench::RealLineProgram<CountingComm> program(shown);
    if (withLog) program.openLog(dir.filePath("bench.log").toStdString());
    CountingComm* port = program.port;
    std::unique_ptr<ShowingWatch> watch;
    if (shown) {
      if (auto* view = program.views.viewOf(*program.form1)) {
        watch = std::make_unique<ShowingWatch>(view->findChild<ui::TerminalView*>("Term"), *port);
      }
    }
    QCoreApplication::processEvents();
    const auto threads0 = bench::wakeUpsByThread();
    const double cpu0 = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    QEventLoop done;
    port->expected = bytes;
    port->done = &done;
    QTimer::singleShot(600000, &done, &QEventLoop::quit);  // a stuck run ends all the same
    const pid_t child = farEnd(master, bytes, paced, sentLog);
    done.exec();
    port->done = nullptr;
    r = Result{clock.nsecsElapsed() / 1e9,
               cpuSeconds() - cpu0,
               port->received,
               statusKb("VmRSS:"),
               statusKb("VmHWM:"),
               port->firstMinuteKb,
               0,
               port->reads,
               port->longestRead,
               program.form1->Term.length(),
               {},
               bench::wakeUpsSince(threads0)};
    for (const auto& [thread, n] : r.wakeUpsByThread) r.wakeUps += n;
    waitpid(child, nullptr, 0);
    if (watch && sentLog) {
      // The last chunk's frame. (A flood keeps no times of its writes: no latency.)
      QEventLoop settle;
      QTimer::singleShot(200, &settle, &QEventLoop::quit);
      settle.exec();
      r.latencyMs = latencies(*sentLog, *watch);
    }
  }
  if (mapped) munmap(sentLog, mapped);
  close(master);
  close(slave);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  const double floodMb = argc > 1 ? std::atof(argv[1]) : 41.5;
  const std::size_t flood = static_cast<std::size_t>(floodMb * 1e6);
  const std::size_t pacedSeconds = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 20;
  std::printf("Receive path, Qt platform %s\n", qPrintable(QApplication::platformName()));
  for (int i = 0; i < 6 && flood > 0; ++i) {
    const bool withLog = i % 2 == 1;
    const Result r = run(flood, 0, withLog);
    std::printf(
        "flood %-8s %7.1f MB in %6.2f s: %6.2f MB/s, %.4f CPU s/MB; resident %ld KB (peak %ld "
        "KB, after the first minute's worth %ld KB); %zu reads of up to %zu bytes, the terminal "
        "ends with %d characters\n",
        withLog ? "log" : "no log", r.bytes / 1e6, r.seconds, r.bytes / 1e6 / r.seconds,
        r.cpu / (r.bytes / 1e6), r.rssKb, r.peakKb, r.rssAfterFirstMinuteKb, r.reads, r.longestRead,
        r.termLength);
  }
  const std::string only = argc > 3 ? argv[3] : "";
  for (const bool shown : {true, false}) {
    if (pacedSeconds == 0) break;
    if (!only.empty() && only != (shown ? "shown" : "hidden")) continue;
    const Result paced = run(11520 * pacedSeconds, 11520, true, shown);
    std::printf(
        "paced 11,520 B/s, log open, %-13s %.0f s: %.2f%% of one core, %.0f wake-ups/s, "
        "resident %ld KB",
        shown ? "window shown," : "no window,", paced.seconds, 100.0 * paced.cpu / paced.seconds,
        paced.wakeUps / paced.seconds, paced.rssKb);
    for (const auto& [thread, n] : paced.wakeUpsByThread) {
      if (n > 0) std::printf(" (%s %.0f)", thread.c_str(), n / paced.seconds);
    }
    if (!paced.latencyMs.empty()) {
      std::printf("; arrival to showing: median %.1f ms, 95th percentile %.1f ms (%zu chunks)",
                  bench::percentile(paced.latencyMs, 0.5), bench::percentile(paced.latencyMs, 0.95),
                  paced.latencyMs.size());
    }
    std::printf("\n");
  }
  return 0;
}
