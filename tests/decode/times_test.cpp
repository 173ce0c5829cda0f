/*
 * Checks how wall-clock times reach the decoder's outputs: isoUtc formats milliseconds as UTC
 * text, and a log's ".times" file, one "byte offset, UTC milliseconds" line per chunk, dates each
 * frame by the chunk that holds it. The file is trusted only up to its first line that disagrees
 * with the log, and a warning names it. The summary's span and its first-seen fault times are
 * checked, and the picture is checked for the same span on its axis. It also checks that a frame
 * arriving over several chunks is drawn from its header's time.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "decode/iso_time.h"
#include "decode/timeline_png.h"
#include "support/controller.h"
#include "support/decode_run.h"
#include "support/temp_dir.h"
#include "support/times_line.h"

namespace kestrava::decode {
namespace {

using testing::csvFields;
using testing::csvRows;
using testing::decodeLog;
using testing::TempDir;

TEST(IsoTime, UtcWithMilliseconds) {
  struct Case {
    std::int64_t ms;
    const char* iso;
  };
  for (const Case c :
       {Case{0, "1970-01-01T00:00:00.000Z"}, Case{951786123004, "2000-02-29T01:02:03.004Z"},
        Case{1765535102345, "2025-12-12T10:25:02.345Z"},
        Case{4102444799999, "2099-12-31T23:59:59.999Z"}}) {
    EXPECT_EQ(isoUtc(c.ms), c.iso);
  }
}

// Three frames, each in a chunk of its own: chunk k starts at starts[k].
struct ThreeChunks {
  std::string log;
  // starts[k] is the byte offset where chunk k begins; offsets are taken before each append, so
  // starts[0] is 0.
  std::array<std::uint64_t, 3> starts{};
  // Each chunk is a lowercase "pmii" line followed by a whole frame, so each frame lies inside
  // exactly one chunk.
  ThreeChunks() {
    for (std::size_t k = 0; k < 3; ++k) {
      starts[k] = log.size();
      log += "pmii\r\n> PMII\r\n" + testing::frameWithSm('0');
    }
  }
  // One times-file line for chunk k: its start offset, a space, the UTC milliseconds and a
  // newline.
  std::string line(std::size_t k, std::int64_t utcMs) const {
    return std::to_string(starts[k]) + " " + std::to_string(utcMs) + "\n";
  }
};

// The first chunk's time in milliseconds; every other time here is this value plus an offset in
// milliseconds.
constexpr std::int64_t kT0 = 1765535102345;

// The times file is used as far as it agrees with the log; the chunk before the first line
// that disagrees has an unknown end, so its frames get no time either.
TEST(DecodeTimes, UsedAsFarAsTheyAgreeWithTheLog) {
  const ThreeChunks c;
  const std::string t0 = isoUtc(kT0), t1 = isoUtc(kT0 + 4000), t2 = isoUtc(kT0 + 9000);
  struct Case {
    const char* name;
    std::string times;
    std::array<std::string, 3> expected;
    bool warned;
  };
  // Chunks at +0, +4 s and +9 s. Each case below changes this file, and the expected column shows
  // how far the times are still used.
  const std::string agreeing = c.line(0, kT0) + c.line(1, kT0 + 4000) + c.line(2, kT0 + 9000);
  // Traces: cutting three characters leaves the third line malformed, so chunk 1's end is unknown
  // and frames 2 and 3 get no time. Swapping the last two lines makes the third line go back;
  // chunk 0 then runs up to starts[2], so frame 2 takes t0. A line at the log's own size leaves
  // chunk 2 open, so frame 3 is blank. A times file that starts later only leaves frame 1 blank,
  // with no warning.
  const std::vector<Case> cases = {
      {"agrees", agreeing, {t0, t1, t2}, false},
      {"starts at a later length",
       c.line(1, kT0 + 4000) + c.line(2, kT0 + 9000),
       {"", t1, t2},
       false},
      {"shorter: cut in its last line",
       agreeing.substr(0, agreeing.size() - 3),
       {t0, "", ""},
       true},
      {"longer: points past the log's end",
       agreeing + std::to_string(c.log.size()) + " " + std::to_string(kT0 + 9500) + "\n",
       {t0, t1, ""},
       true},
      {"offsets out of order",
       c.line(0, kT0) + c.line(2, kT0 + 9000) + c.line(1, kT0 + 4000),
       {t0, t0, ""},
       true},
      {"time going back",
       c.line(0, kT0) + c.line(1, kT0 + 4000) + c.line(2, kT0 + 3999),
       {t0, "", ""},
       true},
      {"not a times file", "visit notes\n", {"", "", ""}, true},
  };
  for (const Case& k : cases) {
    TempDir dir;
    const std::string path = dir.file("visit.LOG");
    TempDir::write(path, c.log);
    TempDir::write(path + ".times", k.times);
    // With no option the decoder's standard output is the CSV, read here: a header and one row per
    // frame, the third field being the frame's time.
    const auto result = decodeLog({path});
    ASSERT_EQ(result.status, 0) << k.name << ": " << result.err;
    const auto rows = csvRows(result.out);
    ASSERT_EQ(rows.size(), 4u) << k.name;
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(csvFields(rows[i + 1])[2], k.expected[i]) << k.name << ", frame " << i + 1;
    }
    if (k.warned) {
      EXPECT_NE(result.err.find("warning: " + path + ".times does not agree with the log"),
                std::string::npos)
          << k.name << ": " << result.err;
      // One line only: the warning is given once, however much of the file disagrees.
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    } else {
      EXPECT_EQ(result.err, "") << k.name;
    }
  }
}

TEST(DecodeTimes, TheSummaryGivesTheSpanAndWhenEachFaultFirstShowed) {
  ThreeChunks c;
  // The fault chunk starts where the three frames end, so a fourth times line can date it.
  const std::uint64_t faultAt = c.log.size();
  // The fault reading arrives in a chunk of its own at +3,725,500 ms. That is 3,600,000 + 120,000
  // + 5,500, printed as 1 h 02 min 05.500 s. It is followed by a frame with SM high, the only
  // signal change.
  c.log +=
      "FLT0  = F21 LEVELING" + std::string(64, ' ') + "\r\n> PMII\r\n" + testing::frameWithSm('1');
  TempDir dir;
  const std::string path = dir.file("visit.LOG");
  TempDir::write(path, c.log);
  TempDir::write(path + ".times", c.line(0, kT0) + c.line(1, kT0 + 4000) + c.line(2, kT0 + 9000) +
                                      std::to_string(faultAt) + " " +
                                      std::to_string(kT0 + 3'725'500) + "\n");
  const auto result = decodeLog({path, "--summary"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(
      result.out.find("Time span (UTC): 2025-12-12T10:25:02.345Z to 2025-12-12T11:27:07.845Z (1 h "
                      "02 min 05.500 s)\n"),
      std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("1 distinct, as first seen:\n  2025-12-12T11:27:07.845Z  F21 LEVELING"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("Signal changes (frame to frame):\n  SM     1\n"), std::string::npos)
      << result.out;
}

// A fault reading half a minute after the last frame: the summary's span reaches it, and so
// does the picture's axis, which marks it near its end.
TEST(DecodeTimes, TheSummaryAndThePictureShareTheSpan) {
  ThreeChunks c;
  // The fault reading is the log's last chunk, dated 40 s after the start, well after the last
  // frame at +9 s.
  const std::uint64_t faultAt = c.log.size();
  c.log += "FLT0  = F21 LEVELING" + std::string(64, ' ') + "\r\n";
  TempDir dir;
  const std::string path = dir.file("visit.LOG");
  TempDir::write(path, c.log);
  TempDir::write(path + ".times", c.line(0, kT0) + c.line(1, kT0 + 4000) + c.line(2, kT0 + 9000) +
                                      std::to_string(faultAt) + " " + std::to_string(kT0 + 40'000) +
                                      "\n");
  const std::string png = dir.file("visit.png");
  const auto result = decodeLog({path, "--summary", "--timeline", png});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("Time span (UTC): " + isoUtc(kT0) + " to " + isoUtc(kT0 + 40'000) +
                            " (0 h 00 min 40.000 s)\n"),
            std::string::npos)
      << result.out;
  const QImage image(QString::fromStdString(png));
  ASSERT_FALSE(image.isNull());
  const int plot = image.width() - timeline::kLeft - timeline::kRight;
  const int faults = timeline::kTop + timeline::kRow;  // no signal changes: under the stops
  int firstRed = -1;
  // Scanning stops after the first column that holds any fault-coloured pixel in the fault row.
  for (int x = timeline::kLeft; x < timeline::kLeft + plot && firstRed < 0; ++x) {
    for (int y = faults; y < faults + timeline::kRow; ++y) {
      if (image.pixel(x, y) == QColor::fromRgb(timeline::kFaultRgb).rgb()) firstRed = x;
    }
  }
  // Past eight tenths of the plot: the axis was stretched to reach the fault at +40 s, where an
  // axis ending soon after the +9 s frame would have had no room for it.
  EXPECT_GT(firstRed, timeline::kLeft + plot * 8 / 10) << "the fault's marker, late on the axis";
}

// The first frame arrives over several seconds and readings come after it before the second
// frame's header: the picture still shows the first frame's values from its header's time,
// where the axis and the summary's span start, and the readings where they came.
TEST(DecodeTimes, TheFirstFrameShowsFromItsHeadersTime) {
  struct Case {
    const char* name;
    int readings;  // a second apart from 3 s after the header
  };
  for (const Case c : {Case{"one reading", 1}, Case{"readings for six seconds", 7}}) {
    std::string log, times;
    // Records the chunk's start offset before appending, so each times line points at its own
    // text.
    auto chunk = [&](const std::string& text, std::int64_t utcMs) {
      times += testing::line(log.size(), utcMs);
      log += text;
    };
    auto frame = [](bool su1) {
      return "> PMII\r\n" + testing::pmiFrame([su1](int line, int r) {
               return line == 1 && r == 1 && su1 ? '1' : '0';
             });
    };
    // The first frame is split at bytes 60 and 210 into chunks one second apart. It is complete
    // only at +2 s, but its header came at +0.
    const std::string first = frame(true);
    chunk(first.substr(0, 60), kT0);
    chunk(first.substr(60, 150), kT0 + 1000);
    chunk(first.substr(210), kT0 + 2000);
    // One reading at +3 s, or seven at +3 s through +9 s, all before the second frame at +10 s.
    for (int k = 0; k < c.readings; ++k) chunk("VEL =   350\r\n", kT0 + 3000 + 1000 * k);
    chunk(frame(false), kT0 + 10'000);
    chunk(frame(true), kT0 + 11'000);
    TempDir dir;
    const std::string path = dir.file("visit.LOG");
    TempDir::write(path, log);
    TempDir::write(path + ".times", times);
    const std::string png = dir.file("visit.png");
    const auto result = decodeLog({path, "--summary", "--timeline", png});
    ASSERT_EQ(result.status, 0) << c.name << ": " << result.err;
    EXPECT_NE(result.out.find("Time span (UTC): " + isoUtc(kT0) + " to " + isoUtc(kT0 + 11'000)),
              std::string::npos)
        << c.name << "\n"
        << result.out;
    const QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull()) << c.name;
    // The axis runs from the first header to the mean of the frames' intervals after the last.
    const double start = static_cast<double>(kT0), end = start + 11'000 + 5500;
    const int plot = image.width() - timeline::kLeft - timeline::kRight;
    auto x = [&](std::int64_t ms) {
      // `ms` is already relative to the first header, so no start is subtracted here.
      return timeline::kLeft + static_cast<int>(static_cast<double>(ms) / (end - start) * plot);
    };
    const QRgb band = QColor::fromRgb(timeline::kHighRgb).rgb();
    const int su1 = timeline::kTop + 3 + timeline::kBand / 2;
    // Every point up to +9.8 s belongs to frame 1, including +200 and +1500, before its last chunk
    // arrived.
    for (const std::int64_t ms : {0, 200, 1500, 2900, 5000, 9800}) {
      EXPECT_EQ(image.pixel(x(ms), su1), band) << c.name << ": SU1 of frame 1 at +" << ms << " ms";
    }
    // +10.5 s lies inside frame 2, which runs from +10 s to +11 s.
    EXPECT_NE(image.pixel(x(10'500), su1), band) << c.name << ": SU1 of frame 2";
    // The lane's top reads 400 here. The trace's top edge for 350 lies 350/400 of the usable
    // height, four pixels less than the lane, above the bottom.
    const int fpm350 = timeline::kVelocityTop + timeline::kVelocityHeight -
                       static_cast<int>(350.0 / 400 * (timeline::kVelocityHeight - 4));
    auto traceAt = [&](std::int64_t ms) {
      for (int y = fpm350 - 2; y <= fpm350 + 1; ++y) {
        if (image.pixel(x(ms), y) == QColor::fromRgb(timeline::kSpeedRgb).rgb()) return true;
      }
      return false;
    };
    // +2.5 s is before the first reading at +3 s, so there is no trace yet.
    EXPECT_FALSE(traceAt(2500)) << c.name << ": no velocity before the first reading";
    // With one reading, +5.5 s and +8.5 s show that value still held until something newer
    // arrives.
    for (const std::int64_t ms : {3200, 5500, 8500}) {
      EXPECT_TRUE(traceAt(ms)) << c.name << ": 350 ft/min at +" << ms << " ms";
    }
  }
}

}  // namespace
}  // namespace kestrava::decode
