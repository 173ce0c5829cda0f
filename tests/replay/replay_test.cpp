/*
 * Drives the replay window through a test harness that fakes the platform, the file dialog and
 * time. Each test opens a log through the fixture's helpers and moves playback on, either by 1000
 * ms timer ticks or by single steps while paused. It then checks the window's controls, the
 * terminal text, the decoded grid and the counters that played lines feed. The tests fix how lines
 * are split, how the terminal keeps only its newest 418 characters, which velocity tag is read,
 * and how file numbers behave when logs are opened, fail to open or are closed. A parameterised
 * table checks the terminal trim and the velocity reading directly through Term.setText.
 */
#include <gtest/gtest.h>

#include "diag/pmi_decoder.h"
#include "replay/replay.h"
#include "shell/form3.h"
#include "support/controller.h"
#include "support/replay_fixture.h"
#include "support/temp_dir.h"

namespace kestrava {
namespace {

using testing::chose;
using testing::Harness;
using testing::TempDir;

using ReplayWindow = testing::ReplayFixture;

// Before any log is open, the slow option is chosen and the timer interval equals Text5's 1000,
// but the timer is off. The step button and the close-log menu stay disabled. The scroll bar's
// minimum of 1000 lies above its maximum of 0, and the grid holds 144 labels.
TEST_F(ReplayWindow, OpensSlowWithNothingToPlay) {
  EXPECT_EQ(r->caption(), "Replay Kestrava Log File");
  EXPECT_EQ(r->backColor(), form::kGrey);
  EXPECT_EQ(r->Text5.text(), "1000");
  EXPECT_EQ(r->Timer7.interval(), 1000) << "designed with 100, set from the scroll bar";
  EXPECT_FALSE(r->Timer7.enabled());
  EXPECT_TRUE(r->Option3.value());
  EXPECT_FALSE(r->Option1.value() || r->Option2.value() || r->Option4.value());
  EXPECT_EQ(r->Option1.caption(), "Fast");
  EXPECT_EQ(r->Option4.caption(), "Pause");
  EXPECT_EQ(r->HScroll1.min(), 1000);
  EXPECT_EQ(r->HScroll1.max(), 0);
  EXPECT_EQ(r->Command1.caption(), "-->");
  EXPECT_FALSE(r->Command1.enabled());
  EXPECT_FALSE(r->MCloseLog.enabled());
  EXPECT_TRUE(r->Picture1.visible());
  EXPECT_EQ(r->activeControl(), &r->Term);
  EXPECT_EQ(r->grid.labels().size(), 144u);
  h.run([&] { r->Picture1.click(); });
  EXPECT_FALSE(r->Picture1.visible());
}

TEST_F(ReplayWindow, ACancelledDialogShowsItsTextAndChangesNothing) {
  // MRplayLog shows one file dialog; when it is cancelled, the window shows one exclamation box
  // and leaves the timer and the close-log menu off.
  h.run([&] { r->MRplayLog.click(); });
  ASSERT_EQ(h.platform.dialogs().size(), 1u);
  EXPECT_EQ(h.platform.dialogs()[0].title, "Send Text File");
  EXPECT_EQ(h.platform.dialogs()[0].filter, "Text Files (*.log)|*.log|All Files (*.*)|*.*");
  EXPECT_EQ(h.platform.dialogs()[0].defaultExt, "LOG");
  ASSERT_EQ(h.platform.boxes().size(), 1u);
  EXPECT_EQ(h.platform.boxes()[0].box.text, "Cancel was selected.");
  EXPECT_EQ(h.platform.boxes()[0].box.icon, form::Icon::Exclamation);
  EXPECT_FALSE(r->Timer7.enabled());
  EXPECT_FALSE(r->MCloseLog.enabled());
}

// Two dialog answers are queued. The first names a file that does not exist, so a box names it and
// the dialog is shown again with an empty file name. The second answer opens a real log, which
// turns on the timer, the step button and the close-log menu.
TEST_F(ReplayWindow, AMissingFileIsNamedAndTheDialogComesBack) {
  const std::string missing = dir.file("gone.log");
  h.platform.answerDialog(chose(missing));
  h.platform.answerDialog(chose(log("there.log", "x\r\n")));
  h.run([&] { r->MRplayLog.click(); });
  ASSERT_EQ(h.platform.boxes().size(), 1u);
  EXPECT_EQ(h.platform.boxes()[0].box.text, missing + " not found!");
  EXPECT_EQ(h.platform.dialogs().size(), 2u);
  EXPECT_EQ(h.platform.dialogs()[1].fileName, "");
  EXPECT_TRUE(r->Timer7.enabled());
  EXPECT_TRUE(r->Command1.enabled());
  EXPECT_TRUE(r->MCloseLog.enabled());
}

// Each 1000 ms tick reads one line from "a\r\n\r\nb\rc": CR LF ends "a", the second CR LF gives an
// empty line, a lone CR ends "b", and the end of the file ends "c". The terminal shows each line
// after a CR LF. The fifth tick finds the end, so the timer stops, stepping is disabled and the
// file number is freed, so FreeFile returns 1.
TEST_F(ReplayWindow, LinesEndAtCrLfALoneCrOrTheEndAndEmptyLinesCount) {
  open(log("lines.log", "a\r\n\r\nb\rc"));
  std::vector<std::string> lines;
  for (int i = 0; i < 4; ++i) {
    h.advance(1000);
    lines.push_back(r->ReplayLine);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "", "b", "c"}));
  EXPECT_EQ(r->Term.text(), "\r\na\r\n\r\nb\r\nc");
  EXPECT_TRUE(r->Timer7.enabled());
  h.advance(1000);  // the end: playback finishes
  EXPECT_FALSE(r->Timer7.enabled());
  EXPECT_FALSE(r->Command1.enabled());
  EXPECT_TRUE(r->MCloseLog.enabled());
  EXPECT_EQ(r->caption(), "Replay Kestrava Log File");
  EXPECT_EQ(h.app.files().FreeFile(), 1) << "the log was closed";
}

// The name is UTF-8 from the dialog to the disk; on Windows the path also carries a drive
// letter and backslashes.
TEST_F(ReplayWindow, PlaysWhatTheTerminalLoggedUnderANameBeyondAscii) {
  // The log is written by Form1's own logging under a non-ASCII name and then replayed. The chunk
  // "OK\r> " comes back as two lines because the lone CR ends the first.
  const std::string path = dir.file("Störung – Halle 2.log");
  Form1& f = h.form1();
  h.platform.answerDialog(chose(path));
  h.run([&] { f.MOpenLog.click(); });
  EXPECT_EQ(f.caption(), "Tavrin - Störung – Halle 2.log");
  h.run([&] {
    std::string chunk = "OK\r> ";
    f.AppendToTerm(f.Term, chunk);
  });
  h.run([&] { f.MCloseLog.click(); });
  pause();
  open(path);
  EXPECT_TRUE(h.platform.boxes().empty()) << "found under its name";
  step();
  EXPECT_EQ(r->ReplayLine, "OK");
  step();
  EXPECT_EQ(r->ReplayLine, "> ");
}

TEST_F(ReplayWindow, AFrameFillsRowByRowAndTheOlderOfTwoHeadersWins) {
  // pmiFrame builds a whole frame as text, taking one character for each grid cell from the
  // lambda.
  const std::string zeros = testing::pmiFrame([](int, int) { return '0'; });
  const std::string ones = testing::pmiFrame([](int, int) { return '1'; });
  pause();
  open(log("frames.log", zeros + ones));
  // The first line of a frame is only its header and fills no cell. Each later step brings one
  // more line of cells: after the first cell line lbl1_1 reads "0 ", and after seven more, lbl1316
  // reads "0".
  step();  // the header only
  EXPECT_EQ(r->grid.label("lbl1_1").caption(), "");
  step();  // line 1
  EXPECT_EQ(r->grid.label("lbl1_1").caption(), "0 ");
  EXPECT_EQ(r->grid.label("lbl3_1").caption(), "") << "line 2 has not come yet";
  for (int i = 0; i < 7; ++i) step();
  // The last cell's second character is the line end, which comes with the next line.
  EXPECT_EQ(r->grid.label("lbl1316").caption(), "0");
  // While both headers are in the terminal, the older frame is the one decoded, so its cells keep
  // their zeros. Only when the 418-character trim cuts the older header away does the grid show
  // the ones.
  step();  // the newer header: it is the second one, the older frame stays
  EXPECT_EQ(r->grid.label("lbl1316").caption(), "0\r");
  EXPECT_EQ(r->grid.label("lbl1_1").caption(), "0 ");
  step();  // the terminal's cut takes the older header away: the newer frame decodes
  EXPECT_EQ(r->grid.label("lbl1_1").caption(), "1 ");
  EXPECT_EQ(r->grid.label("lbl3_1").caption(), "") << "its line 2 has not come yet";
  for (int i = 0; i < 7; ++i) step();
  EXPECT_EQ(r->grid.label("lbl1316").caption(), "1");
}

TEST_F(ReplayWindow, ALogWithoutFramesScrollsAndFeedsTheVelocityAndStopCount) {
  pause();
  // The lines are velocity tags of 0, a plain line, 12, 0, 0 and then a 402-character dash line.
  open(log("stops.log", "VEL =     0\r\nhello\r\nVEL =    12\r\nVEL =     0\r\nVEL =     0\r\n" +
                            std::string(400, '-') + "\r\n"));
  std::vector<std::string> readings;
  for (int i = 0; i < 6; ++i) {
    step();
    readings.push_back(r->txtvel.text());
  }
  // The first reading in the terminal wins until it is cut away.
  EXPECT_EQ(readings, (std::vector<std::string>{"  0", "  0", "  0", "  0", "  0", "  0"}));
  EXPECT_EQ(r->Text2.text(), "1");
  for (const form::Label* s : r->grid.states()) EXPECT_EQ(s->caption(), "") << s->name();
  EXPECT_EQ(h.port, nullptr) << "the replay has no serial port and sends nothing";
}

TEST_F(ReplayWindow, StopsInTheLogAreCountedInTheReplaysOwnCounter) {
  pause();
  std::string bytes;
  for (const char* v : {"  0", " 40", "  0", "120", "  0"}) {
    // Each velocity line is followed by a 420-dot line. Shown after its CR LF, that line takes 422
    // characters, more than the 418 kept, so it cuts the earlier tag away and every velocity
    // becomes the first tag in turn.
    bytes += "VEL =   " + std::string(v) + "\r\n" + std::string(420, '.') + "\r\n";
  }
  open(log("trip.log", bytes));
  // Ten steps play the five pairs of lines. The readings 0, 40, 0, 120, 0 give three stops.
  for (int i = 0; i < 10; ++i) step();
  EXPECT_EQ(r->StopCount, 3);
  EXPECT_EQ(r->Text2.text(), "3");
}

// One row of the table: before and assigned are the two texts set on Term in order, after is the
// expected terminal text, and velocity is the expected txtvel text.
struct TermCase {
  const char* name;
  std::string before;
  std::string assigned;
  std::string after;
  std::string velocity;
};

class ReplayTermTable : public ::testing::TestWithParam<TermCase> {};

// Each case builds its own Harness and shows the replay window directly, without the fixture's log
// handling.
TEST_P(ReplayTermTable, KeepsTheNewest418AndReadsTheFirstVelocity) {
  const TermCase& c = GetParam();
  Harness h;
  Replay* r = nullptr;
  h.run([&] { r = &h.app.showWindow(h.app.replay()); });
  h.run([&] { r->Term.setText(c.before); });
  h.run([&] { r->Term.setText(c.assigned); });
  EXPECT_EQ(r->Term.text(), c.after);
  EXPECT_EQ(r->Term.selStart(), r->Term.length()) << "the caret at the end";
  EXPECT_EQ(r->txtvel.text(), c.velocity);
}

// Worked numbers: 500 'a' plus 418 'x' keeps the 418 'x'. "VEL =    12" (11 characters) plus 413
// 'x' makes 424, so 6 are dropped, which cuts "VEL = " and leaves no tag to read. An 11-, 400- and
// 11-character text of 422 drops 4 and reads the second tag, "345". Across the cases, the reading
// is the up to three characters that follow "VEL =   ".
const std::string k418(418, 'x');
INSTANTIATE_TEST_SUITE_P(
    Texts, ReplayTermTable,
    ::testing::Values(
        TermCase{"Short", "", "abc", "abc", ""}, TermCase{"Exactly418", "", k418, k418, ""},
        TermCase{"LongLineKeepsItsTail", "", std::string(500, 'a') + k418, k418, ""},
        TermCase{"TagAtTheEnd", "", "VEL =   4", "VEL =   4", "4"},
        TermCase{"TagWithNothingAfter", "", "VEL =   ", "VEL =   ", ""},
        TermCase{"FirstOfTwoTags", "", "VEL =    12\r\nVEL =     0", "VEL =    12\r\nVEL =     0",
                 " 12"},
        TermCase{"CutTagIsGone", "", "VEL =    12" + k418.substr(5),
                 ("VEL =    12" + k418.substr(5)).substr(6), ""},
        TermCase{"OlderCutNewerRead", "", "VEL =    12" + std::string(400, '.') + "VEL =   345",
                 ("VEL =    12" + std::string(400, '.') + "VEL =   345").substr(4), "345"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReplayWindow, TypedTextIsHandledLikeReplayedText) {
  // Keys typed into Term through pressKey update txtvel just as replayed lines do, and a
  // 500-character assignment is cut to 418.
  h.run([&] { (void)r->Term.setFocus(); });
  for (char c : std::string("VEL =   77")) h.run([&] { r->pressKey(&r->Term, 0, 0, c); });
  EXPECT_EQ(r->txtvel.text(), "77");
  h.run([&] { r->Term.setText(std::string(500, 'z')); });
  EXPECT_EQ(r->Term.length(), 418);
}

TEST_F(ReplayWindow, AVeryLongLineNeedsNoMoreMemoryThanAPiece) {
  pause();
  // A line of 3 × kMaxLine + 10 characters arrives in pieces: three of kMaxLine and one of 10. The
  // fifth step finds the end, which is why four more steps leave the step button disabled.
  open(log("long.log", std::string(3 * form::Files::kMaxLine + 10, 'q')));
  step();
  EXPECT_EQ(r->ReplayLine.size(), form::Files::kMaxLine);
  EXPECT_EQ(r->Term.length(), 418);
  for (int i = 0; i < 4; ++i) step();
  EXPECT_FALSE(r->Command1.enabled()) << "the rest came in pieces, then the end";
}

// Once playback has ended, the close-log menu is still enabled. Clicking it sets the caption to
// "Tavrin" and disables the menu but leaves the terminal text.
TEST_F(ReplayWindow, CloseLogFileAfterTheEndOnlyUpdatesTheControls) {
  pause();
  open(log("one.log", "x"));
  step();
  step();
  h.run([&] { r->MCloseLog.click(); });
  EXPECT_EQ(r->caption(), "Tavrin");
  EXPECT_FALSE(r->MCloseLog.enabled());
  EXPECT_EQ(r->Term.text(), "\r\nx") << "the terminal keeps what it shows";
}

// Opening a second log while the first is still playing frees the first file number. The next step
// reads "2a" from the new file, not "1b", into the same terminal.
TEST_F(ReplayWindow, ASecondLogContinuesInTheSameTerminalAndTheFirstIsClosed) {
  pause();
  open(log("first.log", "1a\r\n1b\r\n"));
  step();
  const std::int16_t first = r->ReplayFileNo;
  open(log("second.log", "2a\r\n"));
  EXPECT_NE(r->ReplayFileNo, first);
  EXPECT_FALSE(h.app.files().isOpen(first)) << "no file number is left behind";
  step();
  EXPECT_EQ(r->Term.text(), "\r\n1a\r\n2a");
}

// Opening a folder fails with one box that names it. The first log stays open, and the next step
// still reads its "1a".
TEST_F(ReplayWindow, AFailedOpenKeepsTheLogThatIsPlaying) {
  pause();
  open(log("first.log", "1a\r\n1b\r\n"));
  std::filesystem::create_directory(dir.file("folder.log"));
  open(dir.file("folder.log"));
  ASSERT_EQ(h.platform.boxes().size(), 1u);
  EXPECT_NE(h.platform.boxes()[0].box.text.find("folder.log"), std::string::npos);
  step();
  EXPECT_EQ(r->ReplayLine, "1a");
}

// File Exit shows Form3 but leaves the replay window shown and its timer running, so the next tick
// still reads "a".
TEST_F(ReplayWindow, ExitBringsUpTheMenuAndPlaybackGoesOn) {
  open(log("run.log", "a\r\nb\r\n"));
  h.run([&] { r->MFileExit.click(); });
  ASSERT_NE(h.app.find<Form3>(), nullptr);
  EXPECT_TRUE(h.app.find<Form3>()->shown());
  EXPECT_TRUE(r->shown());
  h.advance(1000);
  EXPECT_EQ(r->ReplayLine, "a");
}

// Closing the window through the application unloads it and frees its file number. It also shows
// Form3 and does not end the application.
TEST_F(ReplayWindow, ClosingTheWindowClosesItsLogAndShowsTheMenu) {
  open(log("run.log", "a\r\n"));
  h.run([&] { h.app.userClose(*r); });
  EXPECT_EQ(h.app.find<Replay>(), nullptr);
  EXPECT_EQ(h.app.files().FreeFile(), 1);
  EXPECT_TRUE(h.app.find<Form3>()->shown());
  EXPECT_FALSE(h.app.ended());
}

}  // namespace
}  // namespace kestrava
