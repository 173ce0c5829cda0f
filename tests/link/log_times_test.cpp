/*
 * Checks the side file kept next to a communications log, named by adding ".times" to its path:
 * each chunk that reaches the log gets one line pairing the log's length before that chunk with
 * the chunk's arrival time. The LogTimes fixture opens the log through the dialog with a replace
 * answer queued, and feeds chunks straight to AppendToTerm after moving the harness clock, so each
 * arrival is kStart plus the delays passed so far. Tests cover replace and keep, a clock set back,
 * a times file that cannot be written, a retried log write, and decoding a recorded log.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "support/controller.h"
#include "support/decode_run.h"
#include "support/harness.h"
#include "support/temp_dir.h"
#include "support/times_line.h"

namespace kestrava {
namespace {

using form::Answer;
using testing::chose;
using testing::Harness;
using testing::kStart;
using testing::line;
using testing::TempDir;

class LogTimes : public ::testing::Test {
 protected:
  Harness h;
  Form1& f = h.form1();
  TempDir dir;
  const std::string log = dir.file("visit.LOG");
  const std::string times = log + ".times";
  // The replace answer and the path are queued before the click because both are taken while the
  // click runs; the ASSERT stops a test whose log did not open.
  void openLog(Answer replace = Answer::Yes) {
    h.platform.answerNext(replace);
    h.platform.answerDialog(chose(log));
    h.run([&] { f.MOpenLog.click(); });
    ASSERT_NE(f.LogFileNo, 0);
  }
  // A chunk arriving `afterMs` from now.
  void receive(const std::string& chunk, std::int64_t afterMs = 0) {
    h.advance(afterMs);
    h.run([&] {
      // A copy, because AppendToTerm filters the string it is given in place, which the
      // unwritable-times test reads back.
      std::string c = chunk;
      f.AppendToTerm(f.Term, c);
    });
  }
  std::string status() const { return f.Label1.caption(); }
};

TEST_F(LogTimes, ALineForEachChunkWithTheLogsLengthBeforeItAndItsArrival) {
  openLog();
  receive("> PMII\r\n");
  receive("\n", 20);  // filtered to nothing: no chunk reaches the log
  receive("A\rB", 20);
  receive("\bZ", 1000);
  EXPECT_EQ(TempDir::read(log), "> PMII\r\nA\r\nBZ") << "the log is as it always was";
  // Traced: the first chunk is at length 0 and kStart; the lone \n 20 ms later adds nothing and
  // gets no line; "A\rB" at kStart+40 starts at length 8; "\bZ" at kStart+1040 starts at 12, after
  // the four bytes A\r\nB. After Close Log no more lines are added.
  EXPECT_EQ(TempDir::read(times), line(0, kStart) + line(8, kStart + 40) + line(12, kStart + 1040));
  EXPECT_EQ(status(), "");
  h.run([&] { f.MCloseLog.click(); });
  receive("after\r", 10);
  EXPECT_EQ(TempDir::read(times), line(0, kStart) + line(8, kStart + 40) + line(12, kStart + 1040));
}

TEST_F(LogTimes, YesDeletesTheTimesWithTheLogAndNoAppendsToBoth) {
  TempDir::write(log, "earlier\r\n");
  TempDir::write(times, line(0, 5));
  openLog(Answer::Yes);
  receive("now");
  EXPECT_EQ(TempDir::read(times), line(0, kStart));
  h.run([&] { f.MCloseLog.click(); });

  openLog(Answer::No);
  receive("more", 500);
  EXPECT_EQ(TempDir::read(log), "nowmore");
  EXPECT_EQ(TempDir::read(times), line(0, kStart) + line(3, kStart + 500));
  h.run([&] { f.MCloseLog.click(); });

  // A log that had no times file gets one from its present length on.
  std::filesystem::remove(times);
  openLog(Answer::No);
  receive("last", 500);
  // Length 7 is "nowmore", and the time is kStart+1000 because two 500 ms waits have passed.
  EXPECT_EQ(TempDir::read(times), line(7, kStart + 1000));
}

TEST_F(LogTimes, ANewLogStartsAFreshTimesFile) {
  TempDir::write(times, line(0, 5) + line(900, 6));  // left from a log of that name, now gone
  openLog();
  receive("new");
  EXPECT_EQ(TempDir::read(times), line(0, kStart));
}

TEST_F(LogTimes, AWallClockSetBackNeverMakesTimesGoBack) {
  openLog();
  receive("one");
  h.platform.utcAtStartMs -= 60'000;
  receive("two", 10);
  receive("three", 60'000);
  // The clock moves back 60 s, so "two", 10 ms later, would fall before the last time and gets
  // kStart again; "three", 60 s on, reaches kStart+10, so recorded times never decrease.
  EXPECT_EQ(TempDir::read(times), line(0, kStart) + line(3, kStart) + line(6, kStart + 10));
}

// A times file that cannot be written costs the log nothing; the status line says so once.
TEST_F(LogTimes, TimesThatCannotBeWrittenNeverStopTheLog) {
  struct Case {
    const char* name;
    std::function<void(const std::string& times)> spoil;
  };
  const std::vector<Case> cases = {
      {"a folder in its place", [](const std::string& t) { std::filesystem::create_directory(t); }},
      {"a full device",
       [](const std::string& t) { std::filesystem::create_symlink("/dev/full", t); }},
  };
  // Each case gets a fresh Harness and folder; said counts status label changes, so a message
  // repeated for every chunk would fail the once-only check.
  for (const Case& c : cases) {
    Harness fresh;
    Form1& w = fresh.form1();
    TempDir place;
    const std::string path = place.file("visit.LOG");
    TempDir::write(path, "earlier\r\n");
    c.spoil(path + ".times");
    fresh.platform.answerNext(Answer::No);  // kept: its times file is appended to
    fresh.platform.answerDialog(chose(path));
    int said = 0;
    w.Label1.changed.connect([&](form::Prop) { ++said; });
    fresh.run([&] { w.MOpenLog.click(); });
    ASSERT_NE(w.LogFileNo, 0) << c.name;
    std::string expected = "earlier\r\n";
    for (const std::string chunk : {"PMI #\r", "one", "two\r"}) {
      fresh.run([&] {
        std::string filtered = chunk;
        w.AppendToTerm(w.Term, filtered);
        expected += filtered;
      });
    }
    EXPECT_EQ(TempDir::read(path), expected) << c.name;
    EXPECT_EQ(w.Label1.caption().rfind("Arrival times are not being recorded: ", 0), 0u)
        << c.name << ": " << w.Label1.caption();
    EXPECT_EQ(said, 1) << c.name << ": said once";
    EXPECT_EQ(fresh.platform.boxes().size(), 1u) << c.name << ": the replace question alone";
    EXPECT_EQ(w.caption(), "Tavrin - visit.LOG");
  }
}

// A write to the log that fails part way and is retried: the times wait for their chunks, and
// the chunks that came while the box was open keep their own arrival and place.
TEST_F(LogTimes, ChunksHeldBehindARetriedWriteKeepTheirPlaceAndTime) {
  // SIGXFSZ is ignored so a write past RLIMIT_FSIZE fails with EFBIG instead of ending the
  // process; the saved limit is put back before the checks.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  openLog();
  receive("0123456789");
  rlimit limited = saved;
  // With 10 bytes in the log, a 14-byte limit lets 4 bytes of "ABCDEFGHIJ" in before the write
  // fails and the box opens; inside it "<later>" arrives 300 ms after that chunk, at kStart+400,
  // and the limit is lifted before Retry, so its line follows at length 20.
  limited.rlim_cur = 14;
  setrlimit(RLIMIT_FSIZE, &limited);
  h.platform.onMessageBox = [&](const form::MessageBoxSpec&) {
    EXPECT_EQ(TempDir::read(times), line(0, kStart)) << "no line before its chunk is in";
    receive("<later>", 300);
    setrlimit(RLIMIT_FSIZE, &saved);
    return Answer::Retry;
  };
  receive("ABCDEFGHIJ", 100);
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(TempDir::read(log), "0123456789ABCDEFGHIJ<later>");
  EXPECT_EQ(TempDir::read(times),
            line(0, kStart) + line(10, kStart + 100) + line(20, kStart + 400));

  // Cancelled: what never reached the log has no line.
  limited.rlim_cur = 30;
  setrlimit(RLIMIT_FSIZE, &limited);
  h.platform.onMessageBox = [](const form::MessageBoxSpec&) { return Answer::Cancel; };
  receive("abcdefghij", 100);
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(TempDir::read(log).size(), 30u);
  EXPECT_EQ(f.LogFileNo, 0);
  EXPECT_EQ(TempDir::read(times),
            line(0, kStart) + line(10, kStart + 100) + line(20, kStart + 400));
}

// A recorded visit decodes with the times it was received at.
TEST_F(LogTimes, ADecodedLogCarriesItsFramesArrivalTimes) {
  openLog();
  const std::string frame = "> PMII\r\n" + testing::frameWithSm('1');
  receive(frame.substr(0, 100));
  receive(frame.substr(100), 40);
  receive("VEL =   123\r\n> ", 900);
  receive(frame, 4000);
  const auto result = testing::decodeLog({log});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const auto rows = testing::csvRows(result.out);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(testing::csvFields(rows[1])[2], "2025-12-12T10:25:02.345Z");
  EXPECT_EQ(testing::csvFields(rows[2])[2], "2025-12-12T10:25:07.285Z");
}

}  // namespace
}  // namespace kestrava
