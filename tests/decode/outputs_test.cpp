// kestrava-decode run as a program: what it leaves behind when it fails, the picture formats it
// writes, its command-line manners and the times it shows.

#include <gtest/gtest.h>

#include <QImageReader>
#include <filesystem>
#include <set>

#include "support/controller.h"
#include "support/decode_run.h"
#include "support/temp_dir.h"
#include "support/times_line.h"

namespace kestrava::decode {
namespace {

using testing::runDecoder;
using testing::TempDir;

// The names in a folder.
std::set<std::string> names(const TempDir& dir) {
  // Only file names are collected, so comparing the sets from before and after a run shows any
  // file the run added or removed.
  std::set<std::string> all;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    all.insert(entry.path().filename().string());
  }
  return all;
}

// SM is high in the first frame and low in the second. A fresh call rebuilds the log's expected
// content, to check after each run that the log was not written to.
std::string twoFrames() {
  return "> PMII\r\n" + testing::frameWithSm('1') + "> PMII\r\n" + testing::frameWithSm('0');
}

// A failed run (status 1, 2 or 64) leaves every file as it was and nothing beside them, and its
// one line on standard error names the file and what went wrong.
TEST(DecodeOutputs, AFailedRunLeavesEveryFileAsItWas) {
  // The status is the exact exit code expected. `says` only needs to appear somewhere in standard
  // error, after its "@" is replaced too.
  struct Case {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the test's folder
    int status;
    const char* says;
  };
  // By these cases: a log with no usable frame exits 2, a file that cannot be read or written
  // exits 1, and outputs that clash with the inputs, with each other or with a known format exit
  // 64.
  const std::vector<Case> cases = {
      {"an empty log", {"@/empty.LOG", "--csv", "@/keep.csv"}, 2, "empty.LOG: the file is empty"},
      {"no frame, both outputs",
       {"@/garbage.LOG", "--csv", "@/keep.csv", "--timeline", "@/keep.png"},
       2,
       "garbage.LOG: no complete PMI frame"},
      {"a missing log", {"@/none.LOG", "--csv", "@/keep.csv"}, 1, "none.LOG: No such file"},
      {"the picture's folder is missing",
       {"@/visit.LOG", "--csv", "@/keep.csv", "--timeline", "@/none/t.png"},
       1,
       "cannot write @/none/t.png: No such file or directory"},
      {"the picture's name is a folder",
       {"@/visit.LOG", "--csv", "@/keep.csv", "--timeline", "@/folder.png"},
       1,
       "cannot write @/folder.png: it is a directory"},
      {"an unknown picture format",
       {"@/visit.LOG", "--csv", "@/keep.csv", "--timeline", "@/keep.gif"},
       64,
       "cannot write @/keep.gif: unknown picture format"},
      {"the CSV over the log", {"@/visit.LOG", "--csv", "@/visit.LOG"}, 64, "is the log itself"},
      {"the CSV and the picture in one file",
       {"@/visit.LOG", "--csv", "@/keep.png", "--timeline", "@/keep.png"},
       64,
       "--csv and --timeline name the same file @/keep.png"},
      {"the CSV over the times file",
       {"@/visit.LOG", "--csv", "@/visit.LOG.times"},
       64,
       "is the log's times file"},
  };
  // Every case starts with a fresh folder and fresh inputs, so no case sees another's leftovers.
  for (const Case& c : cases) {
    TempDir dir;
    const std::string at = dir.path().string();
    // Replaces each "@" with the folder's path. The text is taken by value, so the case's own
    // strings stay as they are.
    auto place = [&](std::string text) {
      for (std::size_t i; (i = text.find('@')) != std::string::npos;) text.replace(i, 1, at);
      return text;
    };
    // garbage.LOG has a header but no complete frame. visit.LOG's times file dates offset 0.
    // keep.csv and keep.png hold text no run writes, so any overwrite shows. folder.png is a
    // directory in the place of a picture.
    TempDir::write(dir.file("empty.LOG"), "");
    TempDir::write(dir.file("garbage.LOG"), "PMI #  = = =\r\n> PMII\r\n");
    TempDir::write(dir.file("visit.LOG"), twoFrames());
    TempDir::write(dir.file("visit.LOG.times"), testing::line(0, testing::kStart));
    TempDir::write(dir.file("keep.csv"), "the CSV of an earlier visit\n");
    TempDir::write(dir.file("keep.png"), "an earlier picture");
    std::filesystem::create_directory(dir.file("folder.png"));
    // Taken after the setup is complete, so the run must add nothing at all, not even a partly
    // written output.
    const std::set<std::string> before = names(dir);
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(place(arg));
    const auto result = runDecoder(args);
    EXPECT_EQ(result.status, c.status) << c.name << ": " << result.err;
    EXPECT_NE(result.err.find(place(c.says)), std::string::npos) << c.name << ": " << result.err;
    // A failed run writes nothing to standard output, not even the CSV that was asked for first.
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_EQ(names(dir), before) << c.name << ": nothing left beside the files";
    EXPECT_EQ(TempDir::read(dir.file("keep.csv")), "the CSV of an earlier visit\n") << c.name;
    EXPECT_EQ(TempDir::read(dir.file("keep.png")), "an earlier picture") << c.name;
    EXPECT_EQ(TempDir::read(dir.file("visit.LOG")), twoFrames()) << c.name;
  }
}

// A run that succeeds replaces what was there, completely, and leaves nothing else behind.
TEST(DecodeOutputs, ASuccessfulRunReplacesTheOutputs) {
  TempDir dir;
  TempDir::write(dir.file("visit.LOG"), twoFrames());
  // 100,000 bytes with no line break, far longer than the new CSV. Anything left of it after the
  // run would change the row count.
  TempDir::write(dir.file("keep.csv"), std::string(100'000, 'x'));
  const auto result = runDecoder({dir.file("visit.LOG"), "--csv", dir.file("keep.csv")});
  ASSERT_EQ(result.status, 0) << result.err;
  // A header and one row per frame: 1 + 2.
  EXPECT_EQ(testing::csvRows(TempDir::read(dir.file("keep.csv"))).size(), 3u);
  // No file is left beside the CSV and the log, since this log has no times file.
  EXPECT_EQ(names(dir), (std::set<std::string>{"keep.csv", "visit.LOG"}));
}

// The picture's format follows its name's ending, in any case.
TEST(DecodeOutputs, ThePictureIsWrittenInTheFormatItsNameAsksFor) {
  TempDir dir;
  TempDir::write(dir.file("visit.LOG"), twoFrames());
  struct Case {
    const char* name;
    const char* format;  // as Qt's image reader names what it finds in the file
  };
  for (const Case c : {Case{"t.png", "png"}, Case{"t.PNG", "png"}, Case{"t.jpg", "jpeg"},
                       Case{"t.JPEG", "jpeg"}, Case{"t.bmp", "bmp"}, Case{"t.Bmp", "bmp"}}) {
    const std::string picture = dir.file(c.name);
    const auto result = runDecoder({dir.file("visit.LOG"), "--timeline", picture});
    ASSERT_EQ(result.status, 0) << c.name << ": " << result.err;
    QImageReader reader(QString::fromStdString(picture));
    // The format is judged from the bytes, not the name's ending, so a PNG named ".jpg" would be
    // reported as "png".
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format().toStdString(), c.format) << c.name;
    EXPECT_FALSE(reader.read().isNull()) << c.name;
    // Each picture is removed, so the check after the loop proves nothing else was written.
    std::filesystem::remove(picture);
  }
  EXPECT_EQ(names(dir), (std::set<std::string>{"visit.LOG"}));
}

TEST(DecodeProgramManners, HelpVersionAndUnknownOptions) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;  // what standard output starts with
    std::string err;  // found in standard error
  };
  for (const Case& c : {
           // Asking for help exits 0 with the usage, on standard output alone.
           Case{{"--help"}, 0, "usage: kestrava-decode LOG", ""},
           Case{{"-h"}, 0, "usage: kestrava-decode LOG", ""},
           Case{{"visit.LOG", "--help"}, 0, "usage: kestrava-decode LOG", ""},
           Case{{"--version"}, 0, "kestrava-decode " KESTRAVA_PROJECT_VERSION "\n", ""},
           Case{{"--bogus"}, 64, "", "kestrava-decode: unknown option --bogus\nusage: "},
           Case{{"visit.LOG", "--csv"}, 64, "", "--csv needs a file name\nusage: "},
           Case{{}, 64, "", "no log named\nusage: "},
       }) {
    const auto result = runDecoder(c.args);
    // Renders the argument list for the failure messages.
    const std::string named = ::testing::PrintToString(c.args);
    EXPECT_EQ(result.status, c.status) << named;
    EXPECT_EQ(result.out.substr(0, c.out.size()), c.out) << named;
    // An empty `out` makes the prefix check above trivially true, so this demands that standard
    // output is empty.
    if (c.out.empty()) {
      EXPECT_EQ(result.out, "") << named;
    }
    if (c.err.empty()) {
      EXPECT_EQ(result.err, "") << named;
    }
    // When `err` is empty this find returns 0 and passes, so the check above does the work.
    EXPECT_NE(result.err.find(c.err), std::string::npos) << named << ": " << result.err;
  }
  // The version line must be the whole output, not just its start.
  EXPECT_EQ(runDecoder({"--version"}).out, "kestrava-decode " KESTRAVA_PROJECT_VERSION "\n");
}

// Times are UTC unless --local asks for the machine's local time, each with its offset.
TEST(DecodeLocalTime, UtcUnlessAskedForTheMachinesTimeWithItsOffset) {
  TempDir dir;
  const std::string log = dir.file("visit.LOG");
  TempDir::write(log, twoFrames());
  const std::int64_t summer = 1'751'365'802'345;  // 2025-07-01T10:30:02.345Z
  // One times line dates offset 0, so both frames in the log's only chunk share the stamp
  // `summer`.
  TempDir::write(log + ".times", testing::line(0, summer));
  struct Case {
    const char* tz;
    bool local;
    const char* stamp;
    const char* zone;
  };
  for (const Case& c : {
           // POSIX TZ signs are inverted: "ABC-1" is one hour east, so UTC+01:00, and "XYZ+5:30"
           // is UTC-05:30. The CEST rule gives UTC+02:00 in summer. Without --local the zone is
           // ignored and the stamp ends in "Z".
           Case{"TZ=ABC-1", false, "2025-07-01T10:30:02.345Z", "Time span (UTC): "},
           Case{"TZ=ABC-1", true, "2025-07-01T11:30:02.345+01:00",
                "Time span (local time, UTC+01:00): "},
           Case{"TZ=CET-1CEST,M3.5.0,M10.5.0/3", true, "2025-07-01T12:30:02.345+02:00",
                "Time span (local time, UTC+02:00): "},
           Case{"TZ=XYZ+5:30", true, "2025-07-01T05:00:02.345-05:30",
                "Time span (local time, UTC-05:30): "},
           Case{"TZ=UTC0", true, "2025-07-01T10:30:02.345+00:00",
                "Time span (local time, UTC+00:00): "},
       }) {
    std::vector<std::string> args = {log, "--csv", "-", "--summary"};
    if (c.local) args.push_back("--local");
    // The TZ setting is passed along with the run, so only the decoder sees it.
    const auto result = runDecoder(args, {c.tz});
    ASSERT_EQ(result.status, 0) << c.tz << ": " << result.err;
    // With "--csv -" the CSV comes first on standard output, so the text before "File: " is parsed
    // as rows.
    const auto rows = testing::csvRows(result.out.substr(0, result.out.find("File: ")));
    // A header and the two frames.
    ASSERT_EQ(rows.size(), 3u) << result.out;
    EXPECT_EQ(testing::csvFields(rows[1])[2], c.stamp) << c.tz << (c.local ? " --local" : "");
    // Both frames carry the same time, so the span begins and ends at the same stamp, after the
    // heading that names the zone.
    EXPECT_NE(result.out.find(std::string(c.zone) + c.stamp + " to " + c.stamp), std::string::npos)
        << c.tz << ": " << result.out;
  }
}

}  // namespace
}  // namespace kestrava::decode
