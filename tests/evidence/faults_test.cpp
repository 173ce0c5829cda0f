// Real faults: the process killed while recording, a byte-exact capture over a pseudo-terminal,
// a replay file too large for memory.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <random>

#include "link/qt/qt_comm_control.h"
#include "replay/replay.h"
#include "support/bad_replay_fixture.h"
#include "support/harness.h"
#include "support/killed_recorder.h"
#include "support/qt_loop.h"
#include "support/reference_filter.h"
#include "support/temp_dir.h"

namespace kestrava {
namespace {

using testing::Harness;
using testing::TempDir;

// The recorder process is killed mid-run; recordUntilKilled returns the number of the last chunk
// it had shown, and the log must hold every shown chunk and nothing that was not received.
TEST(Faults, AKilledProcessLeavesEveryChunkItHadShownInTheLog) {
  TempDir dir;
  const std::string path = dir.file("killed.log");
  const std::uint32_t last = testing::recordUntilKilled(path);

  // The filtered text of every chunk up to one past the last shown is rebuilt from the recorder's
  // seed, because the log may also hold part or all of the chunk that was being written at the
  // kill.
  std::mt19937 rng(testing::kRecorderSeed);
  std::string expected;
  for (std::uint32_t n = 1; n <= last + 1; ++n)
    expected += testing::referenceFilter(testing::recorderChunk(rng));
  std::string shownBytes;
  // Reseeding replays the same sequence, so shownBytes is a prefix of expected.
  rng.seed(testing::kRecorderSeed);
  for (std::uint32_t n = 1; n <= last; ++n)
    shownBytes += testing::referenceFilter(testing::recorderChunk(rng));
  const std::string log = TempDir::read(path);
  ASSERT_GE(log.size(), shownBytes.size()) << "a chunk that was shown is missing";
  // Comparing only log.size() bytes lets the log stop anywhere inside that extra chunk.
  EXPECT_EQ(log, expected.substr(0, log.size())) << "the log is not what was received";
  EXPECT_GT(last, 10000u);
}

// 41.5 MB over all 256 byte values, random chunks, from the far end of a pseudo-terminal
// through the serial component into the log.
class CountingComm : public link::QtCommControl {
 public:
  // Keeps a copy of every chunk the component hands out, in order, so the bytes received and the
  // chunk boundaries can be checked after the run.
  std::string Input() override {
    std::string s = QtCommControl::Input();
    chunks.push_back(s);
    return s;
  }
  std::vector<std::string> chunks;
};

TEST(Faults, AByteExactCaptureOfAnHoursWorth) {
  testing::ensureQtApplication();
  constexpr std::size_t kBytes = 41'500'000;
  int master = -1, slave = -1;
  char name[256];
  termios raw{};
  // Raw mode keeps the terminal line discipline from translating, echoing or acting on any of the
  // 256 byte values.
  cfmakeraw(&raw);
  ASSERT_EQ(openpty(&master, &slave, name, &raw, nullptr), 0);
  setenv("KESTRAVA_COM1", name, 1);
  TempDir dir;
  const std::string path = dir.file("capture.log");
  CountingComm* port = nullptr;
  form::testing::VirtualPlatform platform;
  App app(platform, [&] {
    auto made = std::make_unique<CountingComm>();
    port = made.get();
    return made;
  });
  Form1* f = nullptr;
  app.dispatch([&] { f = &app.showWindow(app.form1()); });
  app.dispatch([&] { f->MOpen.click(); });
  ASSERT_TRUE(port->PortOpen());
  // The answer is queued before the click so the file dialog opened by MOpenLog returns this path.
  platform.answerDialog(testing::chose(path));
  app.dispatch([&] { f->MOpenLog.click(); });

  // The child writes chunks of 1 to 4096 random bytes, the last one clipped to what remains, and
  // retries partial or failed writes. _exit skips the test framework's exit handlers in the child.
  const pid_t child = fork();
  if (child == 0) {
    std::mt19937 rng(17);
    std::size_t sent = 0;
    while (sent < kBytes) {
      std::string chunk(std::min<std::size_t>(1 + rng() % 4096, kBytes - sent), '\0');
      for (char& c : chunk) c = static_cast<char>(rng() % 256);
      for (std::size_t at = 0; at < chunk.size();) {
        const ssize_t n = write(master, chunk.data() + at, chunk.size() - at);
        if (n > 0) at += static_cast<std::size_t>(n);
      }
      sent += chunk.size();
    }
    _exit(0);
  }
  std::size_t received = 0;
  // The received total is summed afresh on each check, and the wait is bounded by 120000.
  ASSERT_TRUE(testing::runUntil(
      [&] {
        received = 0;
        for (const auto& c : port->chunks) received += c.size();
        return received >= kBytes;
      },
      120000));
  waitpid(child, nullptr, 0);
  app.dispatch([&] { f->MCloseLog.click(); });

  // The same seed, drawn in the same order (size first, then bytes), regenerates the exact stream
  // the child sent.
  std::mt19937 rng(17);
  std::string sentBytes;
  sentBytes.reserve(kBytes);
  while (sentBytes.size() < kBytes) {
    std::string chunk(std::min<std::size_t>(1 + rng() % 4096, kBytes - sentBytes.size()), '\0');
    for (char& c : chunk) c = static_cast<char>(rng() % 256);
    sentBytes += chunk;
  }
  std::string receivedBytes, expectedLog;
  // The expected log applies the filter to each chunk as the component delivered it, not to the
  // whole stream at once.
  for (const auto& c : port->chunks) {
    receivedBytes += c;
    expectedLog += testing::referenceFilter(c);
  }
  // EXPECT_TRUE with == keeps a failure from printing both 41.5 MB strings.
  EXPECT_TRUE(receivedBytes == sentBytes) << "bytes were lost or changed on the line";
  const std::string log = TempDir::read(path);
  EXPECT_EQ(log.size(), expectedLog.size());
  EXPECT_TRUE(log == expectedLog) << "the log differs from the filtered chunks";
  app.dispatch([&] { (void)f->MSComm1.setPortOpen(false); });
  close(master);
  close(slave);
  unsetenv("KESTRAVA_COM1");
}

// Bad replay files that the other systems can make too are in bad_replay_files_test.cpp.
using BadReplayFiles = testing::BadReplayFixture;

// ru_maxrss is the peak resident size, in kilobytes on Linux, so this measures growth of the peak.
long residentKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

TEST_F(BadReplayFiles, AHundredMegabytesWithoutALineEndKeepMemoryBounded) {
  const std::string path = dir.file("one-line.log");
  {
    std::ofstream out(path, std::ios::binary);
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < 100; ++i) out << block;
  }
  const long before = residentKb();
  openToPlay(path);
  const int steps = playToTheEnd(10'000);
  EXPECT_FALSE(r->Command1.enabled());
  // 100 MiB in 64 KiB pieces is 100 × 16 = 1600 steps, plus one step that reaches the end.
  EXPECT_EQ(steps, 100 * 16 + 1) << "pieces of 64 KiB, then the end";
  EXPECT_LT(residentKb() - before, 8 * 1024) << "memory grew with the file";
}

}  // namespace
}  // namespace kestrava
