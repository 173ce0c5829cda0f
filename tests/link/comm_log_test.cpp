/*
 * Drives the terminal window's communications log through the CommLog fixture: the Open Log menu,
 * its file dialog, the replace question for an existing file, the bytes each received chunk adds
 * to the file, Close Log, closing the window, and failed opens. Each test checks the visible state
 * that belongs with an open or closed log together: the window caption, LogFileNo, and which of
 * the two log menu items is enabled. Answers to message boxes and dialogs are queued on the
 * harness platform before the click that takes them.
 */
#include <gtest/gtest.h>

#include "support/comm_log_fixture.h"

namespace kestrava {
namespace {

using form::Answer;
using testing::chose;
using testing::CommLog;
using testing::Harness;
using testing::TempDir;

// No dialog answer is queued, so the dialog comes back cancelled; what is pinned down is its
// title, filter, default extension and empty starting name.
TEST_F(CommLog, TheDialogAsksForALogFile) {
  h.run([&] { f.MOpenLog.click(); });  // cancelled: nothing changes
  ASSERT_EQ(h.platform.dialogs().size(), 1u);
  const auto& d = h.platform.dialogs()[0];
  EXPECT_EQ(d.title, "Open Communications Log File");
  EXPECT_EQ(d.filter, "Log Files (*.LOG)|*.log|All Files (*.*)|*.*");
  EXPECT_EQ(d.defaultExt, "LOG");
  EXPECT_EQ(d.fileName, "");
  EXPECT_TRUE(h.platform.boxes().empty());
  EXPECT_EQ(f.caption(), "Kestrava Car");
  EXPECT_EQ(f.LogFileNo, 0);
  EXPECT_TRUE(f.MOpenLog.enabled());
}

TEST_F(CommLog, ANewFileRecordsExactlyWhatTheTerminalGot) {
  const std::string path = dir.file("visit.log");
  openLog(path);
  EXPECT_TRUE(h.platform.boxes().empty()) << "a new name asks nothing";
  EXPECT_EQ(f.caption(), "Tavrin - visit.log");
  EXPECT_NE(f.LogFileNo, 0);
  EXPECT_FALSE(f.MOpenLog.enabled());
  EXPECT_TRUE(f.MCloseLog.enabled());
  struct Chunk {
    std::string in;
    std::string grows;
  };
  std::string expected;
  // Each pair is a chunk and what it adds to the file: a \n alone adds nothing, a \r alone is
  // written as \r\n, a backspace removes the byte before it in the same chunk so "x\by" adds only
  // "y", and a backspace at a chunk's start leaves bytes already written alone, so "\bZ" adds just
  // "Z".
  for (const Chunk& c : {Chunk{"OK\r\n", "OK\r\n"}, Chunk{"\n", ""}, Chunk{"A\rB", "A\r\nB"},
                         Chunk{"x\by", "y"}, Chunk{"\bZ", "Z"}, Chunk{"", ""}}) {
    receive(c.in);
    expected += c.grows;
    EXPECT_EQ(TempDir::read(path), expected) << "after " << ::testing::PrintToString(c.in);
  }
}

TEST_F(CommLog, AllByteValuesArriveOneByteEach) {
  const std::string path = dir.file("bytes.log");
  openLog(path);
  std::string all;
  // Backspace, newline and carriage return are rewritten by the filter, so only the other 253 byte
  // values are sent, and each must reach the file unchanged.
  for (int i = 0; i < 256; ++i) {
    if (i != '\b' && i != '\n' && i != '\r') all.push_back(static_cast<char>(i));
  }
  receive(all);
  EXPECT_EQ(TempDir::read(path), all);
}

TEST_F(CommLog, AnExistingFileKeptWithNoGrowsAfterItsBytes) {
  const std::string path = dir.file("old.log");
  TempDir::write(path, "earlier\r\n");
  h.platform.answerNext(Answer::No);
  openLog(path);
  ASSERT_EQ(h.platform.boxes().size(), 1u);
  // The question names the full path; Yes replaces the file, No keeps it, Cancel goes back to the
  // dialog.
  EXPECT_EQ(h.platform.boxes()[0].box.text, "Replace existing file - " + path + "?");
  EXPECT_EQ(h.platform.boxes()[0].box.buttons, form::Buttons::YesNoCancel);
  EXPECT_EQ(h.platform.boxes()[0].box.icon, form::Icon::Question);
  receive("later\r");
  EXPECT_EQ(TempDir::read(path), "earlier\r\nlater\r\n");
}

TEST_F(CommLog, AnExistingFileReplacedWithYesHoldsOnlyWhatComesNow) {
  const std::string path = dir.file("old.log");
  TempDir::write(path, "earlier\r\n");
  h.platform.answerNext(Answer::Yes);
  openLog(path);
  receive("now");
  EXPECT_EQ(TempDir::read(path), "now");
}

TEST_F(CommLog, CancelAtTheQuestionShowsTheDialogAgainWithAnEmptyName) {
  const std::string path = dir.file("old.log");
  TempDir::write(path, "keep");
  // All three answers are queued before the click: Cancel for the replace question, then the old
  // path for the first dialog and an empty result, which cancels, for the second.
  h.platform.answerNext(Answer::Cancel);
  h.platform.answerDialog(chose(path));
  h.platform.answerDialog(form::FileDialogResult{});  // then cancelled
  h.run([&] { f.MOpenLog.click(); });
  ASSERT_EQ(h.platform.dialogs().size(), 2u);
  EXPECT_EQ(h.platform.dialogs()[1].fileName, "");
  EXPECT_EQ(f.LogFileNo, 0);
  EXPECT_EQ(TempDir::read(path), "keep");
}

TEST_F(CommLog, CloseLogFileStopsRecording) {
  const std::string path = dir.file("visit.log");
  openLog(path);
  receive("one\r");
  h.run([&] { f.MCloseLog.click(); });
  receive("two\r");
  EXPECT_EQ(TempDir::read(path), "one\r\n");
  EXPECT_EQ(f.caption(), "Tavrin");
  EXPECT_EQ(f.LogFileNo, 0);
  EXPECT_TRUE(f.MOpenLog.enabled());
  EXPECT_FALSE(f.MCloseLog.enabled());
  openLog(dir.file("second.log"));
  EXPECT_EQ(f.caption(), "Tavrin - second.log") << "a log can be opened again";
}

TEST_F(CommLog, FailuresShowTheirOwnDescriptionAndLeaveTheLogClosed) {
  TempDir::write(dir.file("plain"), "x");
  // Looking up a path below a file fails; deleting a folder fails; opening a folder fails.
  const std::string below = dir.file("plain") + "/visit.log";
  std::filesystem::create_directory(dir.file("folder.log"));
  // Each case runs in its own Harness so boxes, file numbers and window start clean; the path
  // below a plain file fails before any question, while the folder is asked about first and then
  // fails on deleting after Yes or on opening after No.
  for (const auto& [path, answers] : {std::pair{below, std::vector<Answer>{}},
                                      {dir.file("folder.log"), std::vector<Answer>{Answer::Yes}},
                                      {dir.file("folder.log"), std::vector<Answer>{Answer::No}}}) {
    Harness fresh;
    Form1& w = fresh.form1();
    for (Answer a : answers) fresh.platform.answerNext(a);
    fresh.platform.answerDialog(chose(path));
    fresh.run([&] { w.MOpenLog.click(); });
    ASSERT_FALSE(fresh.platform.boxes().empty()) << path;
    const auto& box = fresh.platform.boxes().back().box;
    EXPECT_EQ(box.icon, form::Icon::Exclamation) << box.text;
    EXPECT_NE(box.text.find(path), std::string::npos) << box.text;
    EXPECT_EQ(box.title, "Kestrava");
    EXPECT_EQ(w.LogFileNo, 0);
    EXPECT_EQ(w.caption(), "Kestrava Car");
    EXPECT_EQ(fresh.app.files().FreeFile(), 1) << "no file number is left taken";
  }
}

TEST_F(CommLog, ClosingTheWindowClosesTheLogFirst) {
  const std::string path = dir.file("visit.log");
  openLog(path);
  receive("last words\r");
  // userClose ends the app; file number 1 no longer being open and the last line being in the file
  // show the log was closed on the way out.
  h.run([&] { h.app.userClose(f); });
  EXPECT_TRUE(h.app.ended());
  EXPECT_FALSE(h.app.files().isOpen(1));
  EXPECT_EQ(TempDir::read(path), "last words\r\n");
}

}  // namespace
}  // namespace kestrava
