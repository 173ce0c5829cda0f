// Gaps in the recording: more than a minute between two chunks of the log. Nothing is known of
// the car across one, so the picture leaves it blank, the summary names it, and the CSV keeps
// every frame.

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

using testing::decodeLog;
using testing::TempDir;

constexpr std::int64_t kT0 = testing::kStart;

// A log and its times file built chunk by chunk.
struct Recording {
  std::string log;
  std::string times;
  void chunk(const std::string& text, std::int64_t utcMs) {
    times += testing::line(log.size(), utcMs);
    log += text;
  }
  void write(const std::string& path) const {
    TempDir::write(path, log);
    TempDir::write(path + ".times", times);
  }
};

// Frames a second apart, SU1 high in all but the first, the car at 350 ft/min: five before the
// break and five after it, `breakMs` later.
Recording visitWithBreak(std::int64_t breakMs) {
  Recording r;
  std::int64_t at = kT0;
  for (int n = 1; n <= 10; ++n) {
    if (n == 6) at += breakMs;
    const std::string frame = testing::pmiFrame(
        [n](int line, int cell) { return line == 1 && cell == 1 && n > 1 ? '1' : '0'; });
    r.chunk("> PMII\r\n" + frame + "VEL =   350\r\n", at);
    at += 1000;
  }
  return r;
}

TEST(DecodeGaps, TheSummaryNamesEachGapLongerThanAMinute) {
  struct Case {
    std::int64_t breakMs;  // between the chunks either side of it: this and the second's step
    bool gap;
  };
  for (const Case c : {Case{59'000, false}, Case{59'001, true}, Case{600'000, true}}) {
    TempDir dir;
    const std::string path = dir.file("visit.LOG");
    visitWithBreak(c.breakMs).write(path);
    const auto result = decodeLog({path, "--summary", "--csv", dir.file("v.csv")});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::int64_t from = kT0 + 4000, to = kT0 + 5000 + c.breakMs;
    const std::string named = "Gaps in the recording (nothing arrived for over 60 s): " +
                              std::string(c.gap ? "1\n  " + isoUtc(from) + " to " + isoUtc(to) +
                                                      " (" + duration(to - from) + ")\n"
                                                : "none\n");
    EXPECT_NE(result.out.find(named), std::string::npos) << c.breakMs << "\n" << result.out;
    EXPECT_NE(result.out.find("Time span (UTC): " + isoUtc(kT0) + " to " +
                              isoUtc(kT0 + 9000 + c.breakMs)),
              std::string::npos)
        << result.out;
    const auto rows = testing::csvRows(TempDir::read(dir.file("v.csv")));
    ASSERT_EQ(rows.size(), 11u) << "every frame keeps its row";
    EXPECT_EQ(testing::csvFields(rows[6])[2], isoUtc(to));
  }
}

// A gap at the start, before any frame, is a gap as well, and the span starts before it.
TEST(DecodeGaps, AGapBeforeTheFirstFrame) {
  Recording r;
  r.chunk("> ", kT0);
  r.chunk("> PMII\r\n" + testing::frameWithSm('0'), kT0 + 120'000);
  TempDir dir;
  r.write(dir.file("visit.LOG"));
  const auto result = decodeLog({dir.file("visit.LOG"), "--summary"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("Time span (UTC): " + isoUtc(kT0) + " to " + isoUtc(kT0 + 120'000)),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("over 60 s): 1\n  " + isoUtc(kT0) + " to " + isoUtc(kT0 + 120'000)),
            std::string::npos)
      << result.out;
}

// Across the break the picture shows neither SU1 held high nor the velocity held at 350.
TEST(DecodeGaps, ThePictureLeavesAGapBlank) {
  TempDir dir;
  const std::string path = dir.file("visit.LOG");
  visitWithBreak(600'000).write(path);
  const std::string png = dir.file("visit.png");
  const auto result = decodeLog({path, "--timeline", png});
  ASSERT_EQ(result.status, 0) << result.err;
  const QImage image(QString::fromStdString(png));
  ASSERT_FALSE(image.isNull());
  // The axis runs from the first frame to a frame's time after the last one.
  const double start = static_cast<double>(kT0), end = start + 610'000;
  const int plot = image.width() - timeline::kLeft - timeline::kRight;
  auto x = [&](std::int64_t at) {
    return timeline::kLeft +
           static_cast<int>((static_cast<double>(at) - start) / (end - start) * plot);
  };
  const QRgb band = QColor::fromRgb(timeline::kHighRgb).rgb();
  const QRgb speed = QColor::fromRgb(timeline::kSpeedRgb).rgb();
  const int su1 = timeline::kTop + 3 + timeline::kBand / 2;
  // The trace's top edge for 350 of a lane whose top reads 400.
  const int fpm350 = timeline::kVelocityTop + timeline::kVelocityHeight -
                     static_cast<int>(350.0 / 400 * (timeline::kVelocityHeight - 4));
  auto traceAt = [&](int column) {
    for (int y = fpm350 - 2; y <= fpm350 + 1; ++y) {
      if (image.pixel(column, y) == speed) return true;
    }
    return false;
  };
  const std::int64_t before = kT0 + 3500, middle = kT0 + 305'000, after = kT0 + 607'000;
  EXPECT_EQ(image.pixel(x(before), su1), band) << "SU1 before the break";
  EXPECT_EQ(image.pixel(x(after), su1), band) << "SU1 after the break";
  EXPECT_NE(image.pixel(x(middle), su1), band) << "SU1 is not known during the break";
  EXPECT_TRUE(traceAt(x(before))) << "350 ft/min before the break";
  EXPECT_TRUE(traceAt(x(after))) << "350 ft/min after the break";
  EXPECT_FALSE(traceAt(x(middle))) << "no velocity known during the break";
  // Blank from the velocity lane down through the signal lanes, away from the words that name
  // the gap in its middle (their strokes depend on the fonts the system has).
  const int quiet = x(kT0 + 100'000);
  for (int y = timeline::kVelocityTop; y < timeline::kTop + 3 * timeline::kRow; y += 3) {
    const QColor seen = image.pixelColor(quiet, y);
    EXPECT_GE(seen.lightness(), 235) << "blank at " << y;
  }
}

}  // namespace
}  // namespace kestrava::decode
