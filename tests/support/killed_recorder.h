#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>

#include "link/form1.h"
#include "support/harness.h"
#include "support/temp_dir.h"

namespace kestrava::testing {

// The received chunks of a killed recorder: random bytes, 1 to 200 of them, from one seed, so
// that the test can make them again.
inline constexpr unsigned kRecorderSeed = 9;
inline std::string recorderChunk(std::mt19937& rng) {
  std::string chunk(1 + rng() % 200, '\0');
  for (char& c : chunk) c = static_cast<char>(rng() % 256);
  return chunk;
}

// Runs a recording program in a child process: a log open at `path`, chunks from
// recorderChunk() fed flat out, one virtual millisecond apart, each reported once it was
// shown. Kills it with SIGKILL after about 20,000 chunks and returns how many it had shown.
inline std::uint32_t recordUntilKilled(const std::string& path) {
  int progress[2];
  if (pipe(progress) != 0) return 0;
  const pid_t child = fork();
  if (child == 0) {
    close(progress[0]);
    Harness h;
    Form1& f = h.form1();
    h.platform.answerDialog(chose(path));
    h.run([&] { f.MOpenLog.click(); });
    std::mt19937 rng(kRecorderSeed);
    for (std::uint32_t n = 1;; ++n) {
      std::string chunk = recorderChunk(rng);
      h.advance(1);
      h.run([&] { f.AppendToTerm(f.Term, chunk); });
      if (write(progress[1], &n, sizeof n) != sizeof n) _exit(1);
    }
  }
  close(progress[1]);
  std::uint32_t shown = 0;
  for (int i = 0; i < 20000; ++i) {
    if (read(progress[0], &shown, sizeof shown) != sizeof shown) break;
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  while (read(progress[0], &shown, sizeof shown) == sizeof shown) {
  }
  close(progress[0]);
  return shown;
}

}  // namespace kestrava::testing
