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

constexpr const char* kDoorLock = "F12 DOOR LOCK";

// Ten frames without times: SU1 (line 1, cell 1) high in frames 1 to 5 and low after, SM (line
// 3, cell 14) high in frames 4 to 7; the car stops between frames 5 and 6 and the fault reading
// `flt0` comes. With `third`, RUN (line 1, cell 13) changes as well.
std::string visit(bool third, const std::string& flt0 = kDoorLock) {
  std::string log;
  for (int n = 1; n <= 10; ++n) {
    if (n == 6) log += "VEL =   123\r\nVEL =     0\r\nFLT0  = " + flt0 + "\r\n";
    log += "> PMII\r\n" + testing::pmiFrame([&](int line, int r) {
             if (line == 1 && r == 1) return n <= 5 ? '1' : '0';
             if (line == 3 && r == 14) return n >= 4 && n <= 7 ? '1' : '0';
             if (third && line == 1 && r == 13) return n == 9 ? '1' : '0';
             return '0';
           });
  }
  return log;
}

QImage draw(const TempDir& dir, bool third, const std::string& flt0 = kDoorLock) {
  const std::string log = dir.file(third ? "three.LOG" : "two.LOG");
  TempDir::write(log, visit(third, flt0));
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

// "F00 NO ACTIVE FAULT" is the controller saying that there is no fault: no fault marker, and
// the summary counts it apart from the fault readings.
TEST(DecodeTimeline, NoActiveFaultIsNoFault) {
  struct Case {
    std::string flt0;
    bool fault;
  };
  for (const Case& c :
       {Case{"F00 NO ACTIVE FAULT  FLOOR 4  STOPS 00002  DOOR CYCLES 00002", false},
        Case{"  F00 NO ACTIVE FAULT", false}, Case{kDoorLock, true}, Case{"F00 NO ACTIVE", true}}) {
    TempDir dir;
    const QImage image = draw(dir, false, c.flt0);
    ASSERT_FALSE(image.isNull());
    const int plot = image.width() - timeline::kLeft - timeline::kRight;
    const int faults = timeline::kTop + 3 * timeline::kRow;
    int red = 0;
    for (int x = timeline::kLeft; x < timeline::kLeft + plot; ++x) {
      for (int y = faults; y < faults + timeline::kRow; ++y) {
        red += image.pixel(x, y) == QColor::fromRgb(timeline::kFaultRgb).rgb() ? 1 : 0;
      }
    }
    EXPECT_EQ(red > 0, c.fault) << c.flt0;
    const auto summary = testing::decodeLog({dir.file("two.LOG"), "--summary"});
    EXPECT_NE(summary.out.find(c.fault ? "Fault readings (flt0), 1 distinct"
                                       : "Fault readings (flt0), 0 distinct"),
              std::string::npos)
        << summary.out;
    EXPECT_NE(summary.out.find(std::string("No active fault (flt0 \"F00 NO ACTIVE FAULT\"): ") +
                               (c.fault ? "0" : "1") + " readings\n"),
              std::string::npos)
        << summary.out;
  }
}

// The velocity readings as a trace: the car at 200 ft/min from the reading before frame 4 to
// the one before frame 8, standing before and after.
TEST(DecodeTimeline, TheVelocityLaneShowsTheRun) {
  std::string log;
  for (int n = 1; n <= 10; ++n) {
    if (n == 4) log += "VEL =   200\r\n";
    if (n == 8) log += "VEL =     0\r\n";
    log += "> PMII\r\n" + testing::frameWithSm(n >= 4 && n < 8 ? '1' : '0');
  }
  TempDir dir;
  TempDir::write(dir.file("run.LOG"), log);
  ASSERT_EQ(testing::decodeLog({dir.file("run.LOG"), "--timeline", dir.file("run.png")}).status, 0);
  const QImage image(QString::fromStdString(dir.file("run.png")));
  ASSERT_FALSE(image.isNull());
  const int plot = image.width() - timeline::kLeft - timeline::kRight;
  auto x = [&](double frame) {
    return timeline::kLeft + static_cast<int>((frame - 1) / 10 * plot);
  };
  // The lane's top reads 200: the trace's edge at its top for 200, at its bottom for 0.
  const int bottom = timeline::kVelocityTop + timeline::kVelocityHeight;
  const int top = bottom - (timeline::kVelocityHeight - 4);
  auto edgeNear = [&](double frame, int y) {
    for (int dy = -2; dy <= 1; ++dy) {
      if (image.pixel(x(frame), y + dy) == QColor::fromRgb(timeline::kSpeedRgb).rgb()) return true;
    }
    return false;
  };
  for (const double frame : {4.0, 6.0, 7.3}) {
    EXPECT_TRUE(edgeNear(frame, top)) << "200 ft/min at frame " << frame;
    EXPECT_FALSE(edgeNear(frame, bottom)) << frame;
  }
  for (const double frame : {8.3, 9.5}) {
    EXPECT_TRUE(edgeNear(frame, bottom)) << "standing at frame " << frame;
    EXPECT_FALSE(edgeNear(frame, top)) << frame;
  }
  EXPECT_FALSE(edgeNear(2.0, top) || edgeNear(2.0, bottom)) << "no reading before frame 4";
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
