/*
 * Checks the decoder's CSV output. Fixture writes a log and the rows it must give side by side:
 * complete frames, cut frames, garbage and reading lines in between. The log must give one row per
 * complete frame, in order, with its offset and the readings seen so far. Feeding the same log to
 * FrameScanner in pieces of many sizes must give the same bytes. Quoting follows RFC 4180 with
 * high bytes in UTF-8. Each cell must equal the caption that diag::DecodePmiFrame puts in the
 * grid.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "decode/columns.h"
#include "decode/csv_writer.h"
#include "decode/frame_scanner.h"
#include "support/controller.h"
#include "support/decode_run.h"
#include "support/temp_dir.h"

namespace kestrava::decode {
namespace {

using testing::csvFields;
using testing::csvRows;
using testing::decodeLog;
using testing::pmiFrame;
using testing::TempDir;

// The cells a complete decode reads, in order: line 1 cells 1 to 4 and 8 to 16, line 2, line 3
// cells 1 to 14, line 4, line 8.
std::vector<std::pair<int, int>> decodeOrder() {
  std::vector<std::pair<int, int>> order;
  for (int r = 1; r <= 16; ++r) {
    if (r < 5 || r > 7) order.emplace_back(1, r);
  }
  for (int r = 1; r <= 16; ++r) order.emplace_back(2, r);
  for (int r = 1; r <= 14; ++r) order.emplace_back(3, r);
  for (int r = 1; r <= 16; ++r) order.emplace_back(4, r);
  for (int r = 1; r <= 16; ++r) order.emplace_back(8, r);
  return order;
}

// Frame n shows a letter of its own in every cell.
char cellOf(int n, int line, int r) {
  return static_cast<char>('a' + (n * 7 + line * 16 + r) % 26);
}

std::string flt0(const std::string& entry) {
  // Pads with spaces to 76 characters: "F12 DOOR LOCK" (13) gets 63.
  return entry + std::string(76 - entry.size(), ' ');
}

// A log with known frames, two cut short, garbage, high bytes and lone line feeds between
// them, and the rows its CSV must have.
struct Fixture {
  std::string log;
  std::vector<std::string> rows;
  // keep cuts the frame after that many characters; npos keeps all of it.
  void frame(int n, std::size_t keep = std::string::npos) {
    log += "> PMII\r\n";
    log += pmiFrame([n](int line, int r) { return cellOf(n, line, r); }).substr(0, keep);
  }
  void expect(int number, int n, std::size_t offset, const std::string& readings) {
    // The comma before the first cell leaves the time field empty.
    std::string row = std::to_string(number) + "," + std::to_string(offset) + ",";
    for (const auto& [line, r] : decodeOrder()) {
      row += ',';
      row += cellOf(n, line, r);
    }
    rows.push_back(row + "," + readings);
  }
  Fixture() {
    log = "\xff\xfe garbage\n\n";
    // expect() runs before frame(), so log.size() is where the header starts and +8 skips ">
    // PMII\r\n". No readings yet and 0 stops.
    expect(1, 1, log.size() + 8, ",,,0");
    frame(1);
    // These readings appear in the row of frame 3, because frame 2 is cut and gets no row.
    log += "vel\r\nVEL =   123\r\n> BBT  =  00007\r\n\x80\x81\n";
    frame(2, 3 * 40);  // the next header comes within its 359 characters
    // Row 2 belongs to frame 3: an incomplete frame takes no row number.
    expect(2, 3, log.size() + 8, "123,00007,,0");
    frame(3);
    log += "VEL =     0\r\nFLT0  = " + flt0("F12 DOOR LOCK") + "\r\nVEL =     0\r\n";
    log += "VEL =    12\r\n\n\xe9VEL =     0\r\n";
    // The test expects 2 stops: the speed falls to 0 from 123 and again from 12. BBT 00007 carries
    // over from before frame 3.
    expect(3, 4, log.size() + 8, "  0,00007," + flt0("F12 DOOR LOCK") + ",2");
    frame(4);
    // The log ends inside frame 5, the second incomplete frame.
    frame(5, 100);  // the log ends first
  }
};

TEST(DecodeColumns, NamedByTheCaptionToTheLeftOrByLineAndCell) {
  // Cells with no caption to their left are named by line and cell, such as L3C10.
  EXPECT_EQ(csvHeader(),
            "frame,offset,time,"
            "SU1,SD1,SU2,SD2,MC,UT,DT,UR,DR,RUN,GL,AU,TRIP,"
            "GV,HS,CS,ICS,GL1,ICA,LRS,DD,DOL,DCL,DL6,IC,ULZ,DLZ,LZM,LZF,"
            "DOB,SE,LR,DCB,RSB,FC,FR,FAL,FBP,L3C10,LVE,BZ,HBZ,SM,"
            "POP,R1,R2,R4,L4C5,L4C6,L4C7,BCR,UP,DP,DO,DC,NR,FSL,UDL,DDL,"
            "L8C1,L8C2,L8C3,L8C4,L8C5,L8C6,L8C7,L8C8,L8C9,L8C10,L8C11,L8C12,L8C13,L8C14,L8C15,"
            "L8C16,vel,bbt,flt0,stops");
}

TEST(DecodeCsv, EveryCompleteFrameOnceInOrderAndTheCutOnesCounted) {
  const Fixture fixture;
  TempDir dir;
  const std::string path = dir.file("visit.LOG");
  TempDir::write(path, fixture.log);
  // With only the log named, the CSV comes on standard output.
  const auto result = decodeLog({path});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const auto rows = csvRows(result.out);
  ASSERT_EQ(rows.size(), 1 + fixture.rows.size());
  EXPECT_EQ(rows[0], csvHeader());
  for (std::size_t i = 0; i < fixture.rows.size(); ++i) {
    EXPECT_EQ(rows[i + 1], fixture.rows[i]) << "row " << i + 1;
  }
  const auto summary = decodeLog({path, "--summary"});
  EXPECT_NE(summary.out.find("Frames: 3 complete, 2 incomplete\n"), std::string::npos)
      << summary.out;
  EXPECT_NE(summary.out.find("Stops: 2\n"), std::string::npos);
}

TEST(DecodeCsv, TheLogInPiecesOfAnySizeGivesTheSameRows) {
  const Fixture fixture;
  std::ostringstream whole;
  {
    // The block ends csv and scanner before the stream is read.
    CsvWriter csv(whole);
    FrameScanner scanner({&csv}, nullptr);
    scanner.feed(fixture.log);
    scanner.finish();
  }
  ASSERT_FALSE(whole.str().empty());
  // Piece sizes on both sides of 38 and of 359 put the piece boundaries at many places within
  // headers and frames.
  for (const std::size_t piece : {1, 2, 7, 37, 38, 39, 358, 359, 360, 4096}) {
    std::ostringstream out;
    {
      CsvWriter csv(out);
      FrameScanner scanner({&csv}, nullptr);
      for (std::size_t at = 0; at < fixture.log.size(); at += piece) {
        scanner.feed(std::string_view(fixture.log).substr(at, piece));
      }
      scanner.finish();
      // The counts must hold for every piece size, not only the output bytes.
      EXPECT_EQ(scanner.complete(), 3u) << piece;
      EXPECT_EQ(scanner.incomplete(), 2u) << piece;
    }
    EXPECT_EQ(out.str(), whole.str()) << "pieces of " << piece;
  }
}

TEST(DecodeCsv, FieldsWithCommasQuotesAndHighBytesFollowRfc4180InUtf8) {
  std::string log = "> PMII\r\n" + pmiFrame([](int line, int r) {
                      if (line == 1 && r == 1) return ',';
                      if (line == 1 && r == 2) return '"';
                      if (line == 1 && r == 3) return '\xe9';
                      return '0';
                    });
  log += "FLT0  = " + flt0("F07 \"SAFETY\", OPEN") + "\r\n> PMII\r\n" +
         pmiFrame([](int, int) { return '1'; });
  std::ostringstream out;
  {
    CsvWriter csv(out);
    FrameScanner scanner({&csv}, nullptr);
    scanner.feed(log);
    scanner.finish();
  }
  const auto rows = csvRows(out.str());
  ASSERT_EQ(rows.size(), 3u);
  // Frame 1 at offset 8 with an empty time. The comma is quoted, the quote is doubled inside
  // quotes, and the high byte comes out as two UTF-8 bytes.
  EXPECT_EQ(rows[1].substr(0, 19), "1,8,,\",\",\"\"\"\",\xc3\xa9,0,");
  // The quoted fault keeps its padding: 76 - 18 = 58 spaces. The stops field is 0.
  EXPECT_NE(rows[2].find(",\"F07 \"\"SAFETY\"\", OPEN" + std::string(58, ' ') + "\",0"),
            std::string::npos)
      << rows[2];
}

// The same characters reach the CSV as reach the grid, whatever the cells hold.
TEST(DecodeCsv, CellsAreWhatTheGridShowsWithoutTrailingBlanksAndCr) {
  testing::Harness h;
  Form1& f = h.form1();
  std::mt19937 rng(5);
  // Fifty frames of random bytes from a fixed seed.
  for (int round = 0; round < 50; ++round) {
    const std::string frame = pmiFrame([&](int, int) { return static_cast<char>(rng() % 256); });
    diag::DecodePmiFrame(f.grid, frame, 1);
    std::vector<std::string> cells;
    // Collects every cell of each frame the scanner finds.
    struct Cells : ScanSink {
      std::vector<std::string>& out;
      explicit Cells(std::vector<std::string>& o) : out(o) {}
      void frame(const Frame& frame) override {
        for (const auto cell : frame.cells) out.emplace_back(cell);
      }
    } sink(cells);
    FrameScanner scanner({&sink}, nullptr);
    scanner.feed(frame);
    scanner.finish();
    // One cell per state in the grid, in the same order.
    ASSERT_EQ(cells.size(), f.grid.states().size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
      std::string shown = f.grid.states()[i]->caption();
      while (!shown.empty() && (shown.back() == ' ' || shown.back() == '\r')) shown.pop_back();
      EXPECT_EQ(cells[i], shown) << f.grid.states()[i]->name();
    }
  }
}

}  // namespace
}  // namespace kestrava::decode
