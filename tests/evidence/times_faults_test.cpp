// The recorder killed while it writes the log and its times file: both stay in agreement.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "decode/times_reader.h"
#include "support/harness.h"
#include "support/killed_recorder.h"
#include "support/reference_filter.h"
#include "support/temp_dir.h"

namespace kestrava {
namespace {

using testing::Harness;
using testing::TempDir;

// The kill may fall between writing a chunk to the log and writing its line in the times file, so
// the test only checks that the two files agree.
TEST(TimesFaults, AKilledRecorderLeavesALogAndATimesFileThatAgree) {
  TempDir dir;
  const std::string path = dir.file("killed.LOG");
  const std::uint32_t shown = testing::recordUntilKilled(path);

  // Where each chunk that reached the log begins and ends, and when it came.
  struct Chunk {
    std::uint64_t start, end;
    std::int64_t utcMs;
    bool shown;
  };
  std::vector<Chunk> chunks;
  std::mt19937 rng(testing::kRecorderSeed);
  std::uint64_t length = 0;
  const std::int64_t utcAtStart = form::testing::VirtualPlatform::kUtcAtStartMs;
  for (std::uint32_t n = 1; n <= shown + 1; ++n) {
    const std::string logged = testing::referenceFilter(testing::recorderChunk(rng));
    // A chunk that filters to nothing takes no space and gets no line, but n still advances, so
    // each time stays tied to its chunk number.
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
  // The times file can never have more lines than there were chunks with text.
  ASSERT_LE(lines.size(), chunks.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(lines[i].first, chunks[i].start) << "line " << i + 1;
    ASSERT_EQ(lines[i].second, chunks[i].utcMs) << "line " << i + 1;
  }
  const auto shownChunks =
      std::count_if(chunks.begin(), chunks.end(), [](const Chunk& c) { return c.shown; });
  EXPECT_GE(lines.size(), static_cast<std::size_t>(shownChunks))
      << "every chunk shown has its line";
  // The last line's chunk is wholly in the log, and the log reaches at most to the end of the next
  // chunk.
  EXPECT_GE(logSize, chunks[lines.size() - 1].end) << "a line's chunk is wholly in the log";
  if (lines.size() < chunks.size()) {
    EXPECT_LE(logSize, chunks[lines.size()].end) << "at most one chunk beyond the last line";
  }

  // The decoder reads them as agreeing, every line of it.
  times.clear();
  // The read that ended the loop set the stream's fail flags; they are cleared above so this
  // rewind takes effect.
  times.seekg(0);
  // The reader is given the log size so it can check the offsets against it; an empty disagreement
  // means it found none.
  decode::TimesReader reader(times, logSize);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(reader.at(chunks[i].start), chunks[i].utcMs) << "chunk " << i + 1;
  }
  EXPECT_EQ(reader.disagreement(), "");
}

}  // namespace
}  // namespace kestrava
