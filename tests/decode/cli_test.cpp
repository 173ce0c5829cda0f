/*
 * Tests of the decode program as a user and a script meet it. Each kind of bad log gets one line
 * on standard error naming its path, an exit status, nothing on standard output and no timeline
 * picture. parseArguments is checked on good and bad command lines, filling `error` when it
 * refuses one. The built program is then run through the shell to check where the CSV goes, the
 * summary and the exit statuses. decodeLog runs the decoder on the argument list it is given and
 * returns its status, standard output and standard error.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "support/controller.h"
#include "support/decode_run.h"
#include "support/temp_dir.h"

namespace kestrava::decode {
namespace {

using testing::decodeLog;
using testing::TempDir;

// Each bad input gets one line on standard error naming the file, nothing on standard output,
// and its own exit status.
TEST(DecodeBadInput, OneLineNamingTheFileAndItsStatus) {
  TempDir dir;
  // A fixed seed makes the garbage the same bytes on every run.
  std::mt19937 rng(8);
  std::string garbage(200'000, '\0');
  for (char& c : garbage) c = static_cast<char>(rng() % 256);
  // A line feed every 97 bytes (2,062 in 200,000) breaks the garbage into short lines.
  for (std::size_t at = 0; at < garbage.size(); at += 97) garbage[at] = '\n';
  // A header and only the first 300 characters of a frame; written twice, the second header lands
  // right after the first cut, so neither frame is complete.
  const std::string cut = "> PMII\r\n" + testing::frameWithSm('0').substr(0, 300);
  // A directory with a log's name, to reach the "it is a directory" refusal.
  std::filesystem::create_directory(dir.file("folder.LOG"));
  TempDir::write(dir.file("empty.LOG"), "");
  TempDir::write(dir.file("garbage.LOG"), garbage);
  TempDir::write(dir.file("cut.LOG"), cut + cut);
  struct Case {
    std::string file;
    int status;
    const char* says;
  };
  // Status 1 is for a file that cannot be read, 2 for a file read that holds no complete frame.
  for (const Case& c :
       {Case{"missing.LOG", 1, ": No such file or directory"},
        Case{"folder.LOG", 1, ": it is a directory"}, Case{"empty.LOG", 2, ": the file is empty"},
        Case{"garbage.LOG", 2, ": no complete PMI frame in the file"},
        Case{"cut.LOG", 2, ": no complete PMI frame in the file"}}) {
    const std::string path = dir.file(c.file);
    // A summary and a timeline are asked for too, so the test can check that neither appears.
    const auto result = decodeLog({path, "--summary", "--timeline", dir.file("t.png")});
    EXPECT_EQ(result.status, c.status) << c.file;
    EXPECT_EQ(result.out, "") << c.file;
    EXPECT_NE(result.err.find(path + c.says), std::string::npos) << result.err;
    // Exactly one line feed: the whole complaint is a single line.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("t.png"))) << "no picture without a frame";
  }
}

TEST(DecodeArguments, ALogAndTheOutputsAskedFor) {
  std::string error;
  // parseArguments gives back something that tests false when it refuses, with the reason in
  // `error`.
  const auto plain = parseArguments({"visit.LOG"}, error);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->csv, "-") << "no option: the CSV on standard output";
  // Options may come before or after the log.
  const auto all =
      parseArguments({"--summary", "visit.LOG", "--timeline", "v.png", "--csv", "v.csv"}, error);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->log, "visit.LOG");
  EXPECT_EQ(all->csv, "v.csv");
  EXPECT_EQ(all->timeline, "v.png");
  EXPECT_TRUE(all->summary);
  const auto summaryOnly = parseArguments({"visit.LOG", "--summary"}, error);
  ASSERT_TRUE(summaryOnly);
  // Asking for the summary alone turns the default CSV off.
  EXPECT_FALSE(summaryOnly->csv) << "the summary alone";
  // Refused: no log, --csv with nothing after it, --width, and a second log.
  for (const std::vector<std::string>& bad : {std::vector<std::string>{},
                                              {"visit.LOG", "--csv"},
                                              {"visit.LOG", "--width"},
                                              {"a.LOG", "b.LOG"}}) {
    // Cleared so that each refusal must write its own message.
    error.clear();
    EXPECT_FALSE(parseArguments(bad, error)) << ::testing::PrintToString(bad);
    EXPECT_FALSE(error.empty());
  }
}

// The program itself, as a script runs it.
TEST(DecodeProgram, WritesTheOutputsAskedForAndReportsItsStatus) {
  TempDir dir;
  const std::string log = dir.file("visit.LOG");
  // Two complete frames, so the CSV has a header and two rows.
  TempDir::write(
      log, "> PMII\r\n" + testing::frameWithSm('1') + "> PMII\r\n" + testing::frameWithSm('0'));
  // Reads the command's standard output to its end, then returns the exit status from pclose.
  auto run = [](const std::string& command, std::string& out) {
    out.clear();
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      out.append(buffer, n);
    return WEXITSTATUS(pclose(pipe));
  };
  const std::string program = KESTRAVA_DECODE_PATH;
  std::string out;
  EXPECT_EQ(run(program + " '" + log + "'", out), 0);
  EXPECT_EQ(testing::csvRows(out).size(), 3u) << out;
  EXPECT_EQ(run(program + " '" + log + "' --csv '" + dir.file("v.csv") + "' --summary", out), 0);
  // "frame,offset" starts the CSV header, so its absence means nothing of the CSV reached standard
  // output.
  EXPECT_EQ(out.find("frame,offset"), std::string::npos) << "the CSV went to its file";
  EXPECT_NE(out.find("Frames: 2 complete, 0 incomplete"), std::string::npos) << out;
  EXPECT_EQ(testing::csvRows(TempDir::read(dir.file("v.csv"))).size(), 3u);
  EXPECT_EQ(run(program + " '" + dir.file("none.LOG") + "' 2>/dev/null", out), 1);
  // An unknown option ends with kBadArguments, not the status of a bad log.
  EXPECT_EQ(run(program + " --bogus 2>/dev/null", out), kBadArguments);
}

}  // namespace
}  // namespace kestrava::decode
