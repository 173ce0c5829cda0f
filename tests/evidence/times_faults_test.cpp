// The recorder killed while it writes the log and its times file: both stay in agreement.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "decode/times_reader.h"
#include "support/harness.h"
#include "support/reference_filter.h"
#include "support/temp_dir.h"

namespace kestrava {
namespace {

using testing::Harness;
using testing::TempDir;

std::string randomChunk(std::mt19937& rng) {
  std::string chunk(1 + rng() % 200, '\0');
  for (char& c : chunk) c = static_cast<char>(rng() % 256);
  return chunk;
}

TEST(TimesFaults, AKilledRecorderLeavesALogAndATimesFileThatAgree) {
  TempDir dir;
  const std::string path = dir.file("killed.LOG");
  int progress[2];
  ASSERT_EQ(pipe(progress), 0);
  const pid_t child = fork();
  if (child == 0) {
    // The recording program, flat out, one virtual millisecond per chunk, telling after each
    // chunk that it was shown.
    close(progress[0]);
    Harness h;
    Form1& f = h.form1();
    h.platform.answerDialog(testing::chose(path));
    h.run([&] { f.MOpenLog.click(); });
    std::mt19937 rng(9);
    for (std::uint32_t n = 1;; ++n) {
      std::string chunk = randomChunk(rng);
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

  // Where each chunk that reached the log begins and ends, and when it came.
  struct Chunk {
    std::uint64_t start, end;
    std::int64_t utcMs;
    bool shown;
  };
  std::vector<Chunk> chunks;
  std::mt19937 rng(9);
  std::uint64_t length = 0;
  const std::int64_t utcAtStart = form::testing::VirtualPlatform().utcAtStartMs;
  for (std::uint32_t n = 1; n <= shown + 1; ++n) {
    const std::string logged = testing::referenceFilter(randomChunk(rng));
    if (logged.empty()) continue;
    chunks.push_back({length, length + logged.size(), utcAtStart + n, n <= shown});
    length += logged.size();
  }
  const std::uint64_t logSize = TempDir::read(path).size();
  std::ifstream times(path + ".times", std::ios::binary);
  std::vector<std::pair<std::uint64_t, std::int64_t>> lines;
  for (std::uint64_t offset; times >> offset;) {
    std::int64_t utcMs = 0;
    times >> utcMs;
    lines.emplace_back(offset, utcMs);
  }
  ASSERT_GT(lines.size(), 10000u);
  ASSERT_LE(lines.size(), chunks.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(lines[i].first, chunks[i].start) << "line " << i + 1;
    ASSERT_EQ(lines[i].second, chunks[i].utcMs) << "line " << i + 1;
  }
  const auto shownChunks =
      std::count_if(chunks.begin(), chunks.end(), [](const Chunk& c) { return c.shown; });
  EXPECT_GE(lines.size(), static_cast<std::size_t>(shownChunks))
      << "every chunk shown has its line";
  EXPECT_GE(logSize, chunks[lines.size() - 1].end) << "a line's chunk is wholly in the log";
  if (lines.size() < chunks.size()) {
    EXPECT_LE(logSize, chunks[lines.size()].end) << "at most one chunk beyond the last line";
  }

  // The decoder reads them as agreeing, every line of it.
  times.clear();
  times.seekg(0);
  decode::TimesReader reader(times, logSize);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(reader.at(chunks[i].start), chunks[i].utcMs) << "chunk " << i + 1;
  }
  EXPECT_EQ(reader.disagreement(), "");
}

}  // namespace
}  // namespace kestrava
