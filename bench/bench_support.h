#pragma once

// What the benchmarks share: the process's CPU time and its wake-ups, thread by thread.

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace kestrava::bench {

inline double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A field of a /proc status file, as a number ("voluntary_ctxt_switches:").
inline long statusField(const std::string& path, const std::string& field) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
  }
  return 0;
}

// Times each thread of this process slept and woke again (voluntary context switches), by
// thread id, with the thread's name.
struct ThreadWakeUps {
  std::string name;
  long count = 0;
};
inline std::map<std::string, ThreadWakeUps> wakeUpsByThread() {
  std::map<std::string, ThreadWakeUps> out;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    ThreadWakeUps t;
    std::getline(comm, t.name);
    t.count = statusField(task.path() / "status", "voluntary_ctxt_switches:");
    out[task.path().filename().string()] = t;
  }
  return out;
}

inline long totalWakeUps() {
  long sum = 0;
  for (const auto& [tid, t] : wakeUpsByThread()) sum += t.count;
  return sum;
}

// The wake-ups between two snapshots, summed by thread name (a thread that came meanwhile
// counts from 0).
inline std::map<std::string, long> wakeUpsSince(const std::map<std::string, ThreadWakeUps>& then) {
  std::map<std::string, long> byName;
  for (const auto& [tid, now] : wakeUpsByThread()) {
    auto it = then.find(tid);
    byName[now.name] += now.count - (it == then.end() ? 0 : it->second.count);
  }
  return byName;
}

// The value below which `share` of the sorted samples lie.
inline double percentile(std::vector<double> samples, double share) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const auto at = static_cast<std::size_t>(share * static_cast<double>(samples.size() - 1));
  return samples[at];
}

}  // namespace kestrava::bench
