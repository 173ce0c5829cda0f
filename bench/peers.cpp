// The peers on the same set-up as bench/receive_throughput, each reading the slave of a
// pseudo-terminal pair and logging to a file: picocom 3.1 (the lean one), its own terminal
// another pseudo-terminal that this program drains; and cutecom 0.51 (the Qt one), in a window
// on the X display, its port opened and its log switched on by clicks from xdotool. Flood and
// paced figures, the peer's CPU and peak memory from /proc. Needs picocom, and cutecom with
// xdotool under an X server for the second. Kestrava runs last on the same set-up
// (bench/kestrava_serve: its window shown, the log opened from its menu), and its figures are
// printed beside the peers' as ratios. Prints figures; asserts nothing.
//
//   peers [flood-MB [paced-seconds]]

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>

namespace {

double cpuOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), {});
  std::istringstream f(stat.substr(stat.rfind(')') + 2));
  std::string v;
  double ticks = 0;
  for (int i = 3; i <= 15; ++i) {
    f >> v;
    if (i == 14 || i == 15) ticks += std::stod(v);
  }
  return ticks / sysconf(_SC_CLK_TCK);
}

long peakKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

long fileSize(const std::string& path) {
  struct stat s {};
  return stat(path.c_str(), &s) == 0 ? s.st_size : 0;
}

std::string lineText(std::size_t n) {
  std::string line = "PMI " + std::to_string(n % 10) + "  0 1 0 0 1 1 0 1 0 1 0 0 0 1 0 1 ";
  line.resize(40, '0');
  return line + "\r\n";
}

// A peer started on the serial device `serial`, logging to `log`, with `term` (a terminal
// device) as its standard streams; it returns the peer's process id once the port is open.
using Start = std::function<pid_t(const std::string& serial, const std::string& log, int term)>;

// Forks; the child (0 returned) gets its own session with `term` as its standard streams.
pid_t forkOnTerminal(int term) {
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    for (int fd : {0, 1, 2}) dup2(term, fd);
  }
  return pid;
}

pid_t startPicocom(const std::string& serial, const std::string& log, int term) {
  const pid_t pid = forkOnTerminal(term);
  if (pid == 0) {
    execlp("picocom", "picocom", "-q", "-l", "-b", "115200", "-g", log.c_str(), serial.c_str(),
           static_cast<char*>(nullptr));
    _exit(127);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // picocom opens the port
  return pid;
}

// cutecom keeps its sessions in its settings file and logs to $HOME/cutecom.log; its port is
// opened and its log switched on only from its window. Without a window manager the window
// sits at the origin, so the clicks go to its "Open" button and "Logging to:" box.
pid_t startCutecom(const std::string& serial, const std::string& log, int term) {
  const std::filesystem::path home = std::filesystem::path(log).parent_path();
  std::filesystem::create_directories(home / ".config/CuteCom");
  std::ofstream(home / ".config/CuteCom/CuteCom5.conf")
      << "[sessions]\n1\\BaudRate=115200\n1\\DataBits=8\n1\\Device=" << serial
      << "\n1\\FlowControl=0\n1\\OpenMode=3\n1\\Parity=0\n1\\StopBits=1\n"
         "1\\autoReconnect=false\n1\\name=Bench\nsize=1\n";
  const pid_t pid = forkOnTerminal(term);
  if (pid == 0) {
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    execlp("cutecom", "cutecom", "-s", "Bench", static_cast<char*>(nullptr));
    _exit(127);
  }
  const std::string window = "$(xdotool search --sync --onlyvisible --name CuteCom | head -1)";
  const std::string click = "xdotool mousemove --window " + window + " ";
  if (std::system((click + "205 640 click 1 && " + click + "50 43 click 1").c_str()) != 0) {
    std::fprintf(stderr, "cutecom: the clicks failed\n");
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // the window settles
  return pid;
}

// Kestrava with its window on the X display, reading the port that KESTRAVA_COM1 names.
pid_t startKestrava(const std::string& serial, const std::string& log, int term) {
  const pid_t pid = forkOnTerminal(term);
  if (pid == 0) {
    setenv("KESTRAVA_COM1", serial.c_str(), 1);
    execl(KESTRAVA_SERVE_PATH, "kestrava_serve", log.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // the window and the port open
  return pid;
}

// What one run measured: MB/s (flood) or % of a core (paced); 0 when the log came up short.
struct Figure {
  double speed = 0, cpuPerMb = 0, share = 0;
};

Figure run(const char* name, const Start& launch, std::size_t bytes, double paced) {
  int serialMaster, serialSlave, termMaster, termSlave;
  char serialName[256], termName[256];
  termios raw{};
  cfmakeraw(&raw);
  openpty(&serialMaster, &serialSlave, serialName, &raw, nullptr);
  openpty(&termMaster, &termSlave, termName, nullptr, nullptr);
  char folder[] = "/tmp/kestrava-peer-XXXXXX";
  const std::string dir = mkdtemp(folder);
  const std::string log = dir + "/" + name + ".log";  // cutecom's own name for its log
  const pid_t pid = launch(serialName, log, termSlave);
  std::atomic<bool> done{false};
  std::thread drain([&] {
    char buffer[65536];
    fcntl(termMaster, F_SETFL, O_NONBLOCK);
    while (!done) {
      if (read(termMaster, buffer, sizeof buffer) <= 0) usleep(1000);
    }
  });
  const double cpu0 = cpuOf(pid);
  const auto start = std::chrono::steady_clock::now();
  std::mt19937 rng(1);
  std::string pending;
  std::size_t sent = 0, lines = 0;
  while (sent < bytes) {
    while (pending.size() < 8192) pending += lineText(lines++);
    std::size_t chunk = paced > 0 ? 1 + rng() % 64 : 4096;
    chunk = std::min(chunk, bytes - sent);
    if (paced > 0) {
      std::this_thread::sleep_until(start + std::chrono::duration<double>(sent / paced));
    }
    const ssize_t n = write(serialMaster, pending.data(), chunk);
    if (n <= 0) continue;
    pending.erase(0, static_cast<std::size_t>(n));
    sent += static_cast<std::size_t>(n);
  }
  // Done once the log holds everything, or when it has grown no more for 10 s.
  long logged = 0, last = 0;
  auto grew = std::chrono::steady_clock::now();
  while ((logged = fileSize(log)) < static_cast<long>(bytes)) {
    usleep(1000);
    if (logged != last) {
      last = logged;
      grew = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - grew > std::chrono::seconds(10)) {
      break;
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = cpuOf(pid) - cpu0;
  const long peak = peakKb(pid);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  done = true;
  drain.join();
  Figure figure;
  if (logged < static_cast<long>(bytes)) {
    std::printf("%s logged %ld of %zu bytes\n", name, logged, bytes);
  } else if (paced > 0) {
    figure.share = 100 * cpu / seconds;
    std::printf("%s paced 11,520 B/s, logging, %.0f s: %.2f%% of one core, peak %ld KB\n", name,
                seconds, 100 * cpu / seconds, peak);
  } else {
    figure.speed = bytes / 1e6 / seconds;
    figure.cpuPerMb = cpu / (bytes / 1e6);
    std::printf("%s flood, logging, %.1f MB in %.2f s: %.2f MB/s, %.4f CPU s/MB, peak %ld KB\n",
                name, bytes / 1e6, seconds, bytes / 1e6 / seconds, cpu / (bytes / 1e6), peak);
  }
  std::filesystem::remove_all(dir);
  for (int fd : {serialMaster, serialSlave, termMaster, termSlave}) close(fd);
  return figure;
}

bool has(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null").c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const double floodMb = argc > 1 ? std::atof(argv[1]) : 41.5;
  const std::size_t pacedSeconds = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 20;
  struct Peer {
    const char* name;
    Start launch;
    bool usable;
    const char* needs;
  };
  const Peer peers[] = {
      {"picocom", startPicocom, has("picocom"), "picocom"},
      {"cutecom", startCutecom, has("cutecom") && has("xdotool") && std::getenv("DISPLAY"),
       "cutecom, xdotool and an X display"},
      {"kestrava", startKestrava, std::getenv("DISPLAY") != nullptr, "an X display"},
  };
  Figure flood[3], pacedRun[3];
  int i = 0;
  for (const Peer& peer : peers) {
    const int at = i++;
    if (!peer.usable) {
      std::printf("%s: not run (needs %s)\n", peer.name, peer.needs);
      continue;
    }
    if (floodMb > 0) {
      flood[at] = run(peer.name, peer.launch, static_cast<std::size_t>(floodMb * 1e6), 0);
    }
    pacedRun[at] = run(peer.name, peer.launch, 11520 * pacedSeconds, 11520);
  }
  // Kestrava beside each peer of this run.
  for (int p = 0; p < 2; ++p) {
    const char* name = peers[p].name;
    if (flood[p].speed > 0 && flood[2].speed > 0) {
      std::printf("kestrava / %s, flood: %.2fx as fast, %.2fx the CPU per MB\n", name,
                  flood[2].speed / flood[p].speed, flood[2].cpuPerMb / flood[p].cpuPerMb);
    }
    if (pacedRun[p].share > 0 && pacedRun[2].share > 0) {
      std::printf("kestrava / %s, paced: %.2fx the CPU\n", name,
                  pacedRun[2].share / pacedRun[p].share);
    }
  }
  return 0;
}
