#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "decode/timeline_png.h"
#include "support/controller.h"
#include "support/decode_run.h"
#include "support/temp_dir.h"

namespace kestrava::decode {
namespace {

using testing::TempDir;

// Ten frames without times: SU1 (line 1, cell 1) high in frames 1 to 5 and low after, SM (line
// 3, cell 14) high in frames 4 to 7; the car stops between frames 5 and 6. With `third`, RUN
// (line 1, cell 13) changes as well.
std::string visit(bool third) {
  std::string log;
  for (int n = 1; n <= 10; ++n) {
    if (n == 6) log += "VEL =   123\r\nVEL =     0\r\nFLT0  = F00 NO ACTIVE FAULT\r\n";
    log += "> PMII\r\n" + testing::pmiFrame([&](int line, int r) {
             if (line == 1 && r == 1) return n <= 5 ? '1' : '0';
             if (line == 3 && r == 14) return n >= 4 && n <= 7 ? '1' : '0';
             if (third && line == 1 && r == 13) return n == 9 ? '1' : '0';
             return '0';
           });
  }
  return log;
}

QImage draw(const TempDir& dir, bool third) {
  const std::string log = dir.file(third ? "three.LOG" : "two.LOG");
  TempDir::write(log, visit(third));
  const std::string png = log + ".png";
  const auto result = testing::decodeLog({log, "--timeline", png});
  EXPECT_EQ(result.status, 0) << result.err;
  return QImage(QString::fromStdString(png));
}

TEST(DecodeTimeline, ABandWhereTheSignalIsHighAndNoneWhereItIsLow) {
  TempDir dir;
  const QImage image = draw(dir, false);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), kTimelineWidth);
  // Frame k spans [k, k + 1) of the axis, which runs from frame 1 to the end of frame 10.
  const int plot = image.width() - timeline::kLeft - timeline::kRight;
  auto x = [&](double frame) {
    return timeline::kLeft + static_cast<int>((frame - 1) / 10 * plot);
  };
  auto bandAt = [&](int row, double frame) {
    const int middle = timeline::kTop + row * timeline::kRow + 3 + timeline::kBand / 2;
    return image.pixel(x(frame), middle) == QColor::fromRgb(timeline::kHighRgb).rgb();
  };
  // Rows in decode order: SU1, then SM; the constant signals get none.
  for (const double frame : {1.5, 3.5, 4.8})
    EXPECT_TRUE(bandAt(0, frame)) << "SU1, frame " << frame;
  for (const double frame : {6.5, 8.5, 10.5})
    EXPECT_FALSE(bandAt(0, frame)) << "SU1, frame " << frame;
  for (const double frame : {4.5, 7.5}) EXPECT_TRUE(bandAt(1, frame)) << "SM, frame " << frame;
  for (const double frame : {2.5, 9.5}) EXPECT_FALSE(bandAt(1, frame)) << "SM, frame " << frame;
  EXPECT_FALSE(bandAt(2, 5.5)) << "the row under the signals holds marks, not bands";
  // The stop is marked on the axis between frames 5 and 6, the fault reading's first appearance
  // beside it.
  const int stops = timeline::kTop + 2 * timeline::kRow;
  EXPECT_EQ(image.pixel(x(5.5), stops + 12), QColor::fromRgb(timeline::kStopRgb).rgb());
  EXPECT_NE(image.pixel(x(3), stops + 12), QColor::fromRgb(timeline::kStopRgb).rgb());
  EXPECT_EQ(image.pixel(x(5.5), stops + timeline::kRow + 9),
            QColor::fromRgb(timeline::kFaultRgb).rgb());
}

TEST(DecodeTimeline, OneRowMorePerChangingSignalAtTheSameWidth) {
  TempDir dir;
  const QImage two = draw(dir, false);
  const QImage three = draw(dir, true);
  EXPECT_EQ(three.width(), two.width());
  EXPECT_EQ(three.height(), two.height() + timeline::kRow);
}

}  // namespace
}  // namespace kestrava::decode
