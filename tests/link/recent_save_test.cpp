/*
 * Tests the Save Recent Text menu item, which writes the last 30 minutes of received text,
 * filtered as the log writer filters it, together with a times file that has one line per chunk.
 * The fixture advances the harness clock and then feeds a chunk through AppendToTerm, so every
 * chunk gets a known arrival time. A save queues the file choice and then clicks the item. The
 * tests check the menu and dialog, the window cut, the effect on an open log, the replace
 * question, the times written, a times file that cannot be written, and a 40-minute visit whose
 * saved text must decode and replay like the log's last half hour.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "decode/iso_time.h"
#include "replay/replay.h"
#include "support/controller.h"
#include "support/decode_run.h"
#include "support/harness.h"
#include "support/replay_fixture.h"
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

// The harness clock counts in milliseconds.
constexpr std::int64_t kMinute = 60'000;

// The choice is queued before the click because the dialog is shown during the click's run.
void saveRecent(Harness& h, Form1& f, const std::string& path) {
  h.platform.answerDialog(chose(path));
  h.run([&] { f.MSaveRecent.click(); });
}

class SaveRecent : public ::testing::Test {
 protected:
  Harness h;
  Form1& f = h.form1();
  TempDir dir;
  // The clock moves first, so the chunk arrives afterMs after the one before. AppendToTerm gets a
  // local copy as a modifiable string.
  void receive(const std::string& chunk, std::int64_t afterMs = 0) {
    h.advance(afterMs);
    h.run([&] {
      std::string c = chunk;
      f.AppendToTerm(f.Term, c);
    });
  }
  void save(const std::string& path) { saveRecent(h, f, path); }
};

TEST_F(SaveRecent, TheItemFollowsCloseLogFileAndEveryOtherKeepsItsPlace) {
  std::vector<std::string> captions;
  for (const auto& item : f.MFile.items()) captions.push_back(item->caption());
  EXPECT_EQ(captions, (std::vector<std::string>{"&Open Log File...", "&Close Log File",
                                                "Save &Recent Text...", "Replay Log File", "-",
                                                "&Transmit Text File...", "-", "E&xit"}));
  EXPECT_TRUE(f.MSaveRecent.enabled());
  receive("something to save\r");
  // With no choice queued the save dialog is cancelled; it is still recorded with its title,
  // filter, default extension and empty name.
  h.run([&] { f.MSaveRecent.click(); });  // cancelled
  ASSERT_EQ(h.platform.saveDialogs().size(), 1u);
  const auto& d = h.platform.saveDialogs()[0];
  EXPECT_EQ(d.title, "Save Recent Received Text");
  EXPECT_EQ(d.filter, "Log Files (*.LOG)|*.log|All Files (*.*)|*.*");
  EXPECT_EQ(d.defaultExt, "LOG");
  EXPECT_EQ(d.fileName, "");
  EXPECT_TRUE(h.platform.dialogs().empty()) << "no open dialog";
  EXPECT_TRUE(h.platform.boxes().empty());
}

// Without a log: the text of the last 30 minutes, filtered as the log writer writes it, with a
// line of times for each chunk; nothing else in the window changes.
TEST_F(SaveRecent, WithoutALogTheLastThirtyMinutesAndTheirTimes) {
  // The save happens at 35 minutes, so the window starts at 5 minutes. The chunk at 0 is dropped,
  // and the chunk at 5 minutes plus 1 ms is the first one kept.
  receive("too old\r\n");
  receive("A\rB", 5 * kMinute + 1);
  receive("\n", 10);
  receive("x\by", 10 * kMinute);
  receive("\bZ", 20 * kMinute - 11);  // 35 minutes after the first
  const std::string term = f.Term.text();
  const std::string path = dir.file("recent.LOG");
  save(path);
  EXPECT_EQ(TempDir::read(path), "A\r\nByZ");
  // Each times line is the byte offset where a chunk's text starts, with its arrival time: 0, then
  // 4 after "A\r\nB", then 5 after "y". The lone "\n" chunk adds no line.
  EXPECT_EQ(TempDir::read(path + ".times"), line(0, kStart + 5 * kMinute + 1) +
                                                line(4, kStart + 15 * kMinute + 11) +
                                                line(5, kStart + 35 * kMinute));
  EXPECT_TRUE(h.platform.boxes().empty());
  EXPECT_EQ(f.caption(), "Kestrava Car");
  EXPECT_EQ(f.LogFileNo, 0);
  EXPECT_TRUE(f.MOpenLog.enabled());
  EXPECT_FALSE(f.MCloseLog.enabled());
  EXPECT_EQ(f.Label1.caption(), "");
  EXPECT_EQ(f.Term.text(), term);
  // FreeFile still gives 1, so the save left no file number in use.
  EXPECT_EQ(h.app.files().FreeFile(), 1) << "no file left open";
}

TEST_F(SaveRecent, WithALogOpenTheLogGoesOnUntouched) {
  receive("before\r");
  const std::string log = dir.file("visit.LOG");
  h.platform.answerDialog(chose(log));
  h.run([&] { f.MOpenLog.click(); });
  receive("during\r", 1000);
  save(dir.file("recent.LOG"));
  receive("after\r", 1000);
  // The log was opened after "before", so only the saved text has it. The log's second times line
  // is at offset 8, the length of "during\r\n".
  EXPECT_EQ(TempDir::read(dir.file("recent.LOG")), "before\r\nduring\r\n");
  EXPECT_EQ(TempDir::read(log), "during\r\nafter\r\n");
  EXPECT_EQ(TempDir::read(log + ".times"), line(0, kStart + 1000) + line(8, kStart + 2000));
  EXPECT_EQ(f.caption(), "Tavrin - visit.LOG");
  EXPECT_TRUE(f.MCloseLog.enabled());
  // The open log itself is not a place to save into.
  save(log);
  ASSERT_EQ(h.platform.boxes().size(), 1u);
  EXPECT_EQ(h.platform.boxes()[0].box.text, "The log file is open - " + log);
  EXPECT_EQ(h.platform.boxes()[0].box.icon, form::Icon::Exclamation);
  EXPECT_EQ(TempDir::read(log), "during\r\nafter\r\n");
}

TEST_F(SaveRecent, TheReplaceQuestionAsForLogs) {
  const std::string path = dir.file("recent.LOG");
  receive("one\r");
  save(path);
  receive("two\r", 1000);
  h.platform.answerNext(Answer::No);
  save(path);
  ASSERT_EQ(h.platform.boxes().size(), 1u);
  EXPECT_EQ(h.platform.boxes()[0].box.text, "Replace existing file - " + path + "?");
  EXPECT_EQ(h.platform.boxes()[0].box.buttons, form::Buttons::YesNoCancel);
  EXPECT_EQ(h.platform.boxes()[0].box.icon, form::Icon::Question);
  // No keeps both files and appends the whole window, so the times offsets are 0, 5 and 10.
  EXPECT_EQ(TempDir::read(path), "one\r\none\r\ntwo\r\n") << "No appends to both";
  EXPECT_EQ(TempDir::read(path + ".times"),
            line(0, kStart) + line(5, kStart) + line(10, kStart + 1000));

  // Cancel in the question brings the save dialog back. No second choice is queued, so that dialog
  // is cancelled, making four save dialogs in all.
  h.platform.answerNext(Answer::Cancel);  // the dialog again, then cancelled
  h.run([&] {
    h.platform.answerDialog(chose(path));
    f.MSaveRecent.click();
  });
  EXPECT_EQ(h.platform.saveDialogs().size(), 4u);
  EXPECT_EQ(TempDir::read(path), "one\r\none\r\ntwo\r\n");

  h.platform.answerNext(Answer::Yes);
  save(path);
  EXPECT_EQ(TempDir::read(path), "one\r\ntwo\r\n") << "Yes replaces both";
  EXPECT_EQ(TempDir::read(path + ".times"), line(0, kStart) + line(5, kStart + 1000));
}

// Each chunk has one arrival time, whichever file it goes to, even on a wall clock that moves
// between two readings.
TEST_F(SaveRecent, TheSavedTimesAreThoseOfTheLog) {
  // Each clock reading is one millisecond later than the one before, so the files can match only
  // if both take the same recorded arrival time for each chunk.
  std::int64_t readings = 0;
  h.platform.onUtcNow = [&] { return kStart + readings++; };
  const std::string log = dir.file("visit.LOG");
  h.platform.answerDialog(chose(log));
  h.run([&] { f.MOpenLog.click(); });
  for (const char* chunk : {"> PMII\r", "PMI #", "  = = =\r", "VEL =   12\r"}) receive(chunk, 20);
  h.run([&] { f.MCloseLog.click(); });
  save(dir.file("recent.LOG"));
  EXPECT_EQ(TempDir::read(dir.file("recent.LOG")), TempDir::read(log));
  EXPECT_EQ(TempDir::read(dir.file("recent.LOG.times")), TempDir::read(log + ".times"));
}

TEST_F(SaveRecent, TimesThatCannotBeWrittenLeaveTheTextSavedAndSaySo) {
  const std::string path = dir.file("recent.LOG");
  // A directory at the times path makes the times write fail; the text is still written, and the
  // failure is shown in Label1, not in a box.
  std::filesystem::create_directory(path + ".times");
  receive("kept\r");
  save(path);
  EXPECT_EQ(TempDir::read(path), "kept\r\n");
  EXPECT_EQ(f.Label1.caption().rfind("Arrival times are not being recorded: ", 0), 0u)
      << f.Label1.caption();
  EXPECT_TRUE(h.platform.boxes().empty());
}

// A visit polled for 40 minutes with a log open from the start. The text saved at the end
// replays to the same frames as the log shows over its last 30 minutes, and decodes to the
// same rows with the same times.
TEST(SaveRecentVisit, ReplaysToTheFramesOfTheLogOverTheSameTime) {
  TempDir dir;
  Harness h;
  Form1& f = h.form1();
  h.openPort();
  testing::ScriptedController controller(h);
  controller.chunkSize = 23;
  int polls = 0;
  controller.answer = [&](const std::string& command) -> std::string {
    if (command != "pmii") return "";
    ++polls;
    // The frame's bits change with the poll count, so successive frames differ. chunkSize 23
    // splits each reply across several receives.
    return "> PMII\r\n" + testing::pmiFrame([&](int line, int r) {
             return ((polls >> (r % 5)) + line) % 2 ? '1' : '0';
           });
  };
  const std::string log = dir.file("visit.LOG");
  h.platform.answerDialog(chose(log));
  h.run([&] { f.MOpenLog.click(); });
  h.run([&] { f.Command1.click(); });  // "pmi 1"
  h.advance(40 * kMinute);
  const std::string recent = dir.file("recent.LOG");
  saveRecent(h, f, recent);
  ASSERT_GT(polls, 400);

  const auto fromLog = testing::csvRows(testing::decodeLog({log}).out);
  const auto fromRecent = testing::csvRows(testing::decodeLog({recent}).out);
  // Without the frame number and offset, which count from each file's start.
  auto tail = [](const std::string& row) { return row.substr(row.find(',', row.find(',') + 1)); };
  ASSERT_GT(fromRecent.size(), 300u);
  ASSERT_LT(fromRecent.size(), fromLog.size());
  // The two row lists are aligned at their ends. Comparison starts at row 1, and the time is read
  // from row 1 as the first row compared.
  const std::size_t skipped = fromLog.size() - fromRecent.size();
  for (std::size_t i = 1; i < fromRecent.size(); ++i) {
    ASSERT_EQ(tail(fromRecent[i]), tail(fromLog[i + skipped])) << "row " << i;
  }
  const std::string firstTime = testing::csvFields(fromRecent[1])[2];
  // The saved text starts 40 − 30 = 10 minutes into the visit, so its first time falls within the
  // ten seconds after that.
  EXPECT_GE(firstTime, decode::isoUtc(kStart + 10 * kMinute));
  EXPECT_LT(firstTime, decode::isoUtc(kStart + 10 * kMinute + 10'000));

  // The replay window shows the same frames from both files, in the same order.
  auto replayed = [&](const std::string& path) {
    // Each file is replayed in a fresh harness. A step is skipped when findPmiHeader gives 0, or
    // when fewer than kFrameSpan characters follow the 1-based header position p. Equal grids in a
    // row are kept once.
    testing::Harness player;
    Replay* r = nullptr;
    player.run([&] { r = &player.app.showWindow(player.app.replay()); });
    player.run([&] { r->Option4.userClick(); });
    player.platform.answerDialog(chose(path));
    player.run([&] { r->MRplayLog.click(); });
    std::vector<std::string> frames;
    while (r->Command1.enabled()) {
      player.run([&] { r->Command1.click(); });
      const int p = diag::findPmiHeader(r->Term.text());
      if (p == 0 || r->Term.length() - (p - 1) < diag::kFrameSpan) continue;
      std::string grid;
      for (const form::Label* l : r->grid.states()) grid += l->caption();
      if (frames.empty() || frames.back() != grid) frames.push_back(grid);
    }
    return frames;
  };
  const auto logFrames = replayed(log);
  const auto recentFrames = replayed(recent);
  ASSERT_GT(recentFrames.size(), 100u);
  // The first frames of the saved text may differ, whose terminal lacks what came before it.
  const std::size_t compared = recentFrames.size() - 2;
  EXPECT_EQ(std::vector<std::string>(recentFrames.end() - compared, recentFrames.end()),
            std::vector<std::string>(logFrames.end() - compared, logFrames.end()));
}

}  // namespace
}  // namespace kestrava
