// Save Recent Text onto a file that exists: nothing is lost on the way. With nothing received
// it writes nothing, Enter in its replace question keeps the file, and a save that fails part
// way (a full disk, here a file-size limit) leaves the old log and times file as they were.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <set>

#include "support/harness.h"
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

constexpr const char* kOldLog = "old visit\r\n";

class SaveOntoAFile : public ::testing::Test {
 protected:
  Harness h;
  Form1& f = h.form1();
  TempDir dir;
  const std::string path = dir.file("visit.LOG");
  const std::string oldTimes = line(0, kStart - 3'600'000);

  void SetUp() override {
    TempDir::write(path, kOldLog);
    TempDir::write(path + ".times", oldTimes);
  }
  void receive(const std::string& chunk, std::int64_t afterMs = 0) {
    h.advance(afterMs);
    h.run([&] {
      std::string c = chunk;
      f.AppendToTerm(f.Term, c);
    });
  }
  // The menu item, the file chosen, and every box answered with Enter (its default button).
  void saveWithEnter() {
    h.platform.answerDialog(chose(path));
    h.run([&] { f.MSaveRecent.click(); });
  }
  std::set<std::string> filesInDir() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
  void expectOldFilesAsTheyWere() {
    EXPECT_EQ(TempDir::read(path), kOldLog);
    EXPECT_EQ(TempDir::read(path + ".times"), oldTimes);
    EXPECT_EQ(filesInDir(), (std::set<std::string>{"visit.LOG", "visit.LOG.times"}))
        << "nothing left beside them";
  }
};

TEST_F(SaveOntoAFile, NothingReceivedSaysSoAndWritesNothing) {
  receive("received long ago\r");
  h.advance(31 * 60'000);
  saveWithEnter();
  ASSERT_EQ(h.platform.boxes().size(), 1u);
  const form::MessageBoxSpec& box = h.platform.boxes()[0].box;
  EXPECT_EQ(box.text,
            "Nothing has been received in the last 30 minutes, so there is nothing to save.");
  EXPECT_EQ(box.buttons, form::Buttons::OK);
  EXPECT_EQ(box.icon, form::Icon::Information);
  EXPECT_TRUE(h.platform.saveDialogs().empty()) << "no file is asked for";
  expectOldFilesAsTheyWere();
}

// Enter in the question keeps the file and extends it, times and all; the open command's
// question is the one it always was, where Enter replaces.
TEST_F(SaveOntoAFile, EnterInTheReplaceQuestionKeepsTheFile) {
  receive("new\r", 1000);
  saveWithEnter();
  ASSERT_EQ(h.platform.boxes().size(), 1u);
  EXPECT_EQ(h.platform.boxes()[0].box.text, "Replace existing file - " + path + "?");
  EXPECT_EQ(h.platform.boxes()[0].box.defaultButton, Answer::No);
  EXPECT_EQ(h.platform.boxes()[0].answer, Answer::No);
  EXPECT_EQ(TempDir::read(path), std::string(kOldLog) + "new\r\n");
  EXPECT_EQ(TempDir::read(path + ".times"), oldTimes + line(11, kStart + 1000));

  h.platform.answerDialog(chose(path));
  h.run([&] { f.MOpenLog.click(); });
  ASSERT_EQ(h.platform.boxes().size(), 2u);
  EXPECT_EQ(h.platform.boxes()[1].box.defaultButton, std::nullopt) << "Yes, the first button";
  EXPECT_EQ(h.platform.boxes()[1].answer, Answer::Yes);
  EXPECT_EQ(TempDir::read(path), "");
}

// A link to the log (a "latest visit" link, say) stays a link: the log it names gets the text,
// and the times file beside that log its times.
TEST_F(SaveOntoAFile, ALinkToTheLogStaysALink) {
  const std::string link = dir.file("latest.LOG");
  std::filesystem::create_symlink(path, link);
  receive("new\r", 1000);
  h.platform.answerNext(Answer::Yes);
  h.platform.answerDialog(chose(link));
  h.run([&] { f.MSaveRecent.click(); });
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(TempDir::read(path), "new\r\n");
  EXPECT_EQ(TempDir::read(path + ".times"), line(0, kStart + 1000)) << "beside the log itself";
}

struct Failure {
  const char* name;
  Answer answer;      // to the replace question
  rlim_t sizeLimit;   // bytes any one file may hold
  const char* chunk;  // received, 40 times
};

void PrintTo(const Failure& f, std::ostream* os) {
  *os << f.name;
}

class FailedSave : public SaveOntoAFile, public ::testing::WithParamInterface<Failure> {
 protected:
  rlimit saved{};
  void SetUp() override {
    SaveOntoAFile::SetUp();
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved);
  }
  void TearDown() override { setrlimit(RLIMIT_FSIZE, &saved); }
};

// The log holds 40 chunks of a few bytes; its times file a line of about 20 bytes for each.
TEST_P(FailedSave, LeavesTheOldLogAndTimesAsTheyWere) {
  const Failure& failure = GetParam();
  for (int i = 0; i < 40; ++i) receive(failure.chunk, 100);
  h.platform.answerNext(failure.answer);
  rlimit limited = saved;
  limited.rlim_cur = failure.sizeLimit;
  setrlimit(RLIMIT_FSIZE, &limited);
  saveWithEnter();
  setrlimit(RLIMIT_FSIZE, &saved);
  ASSERT_EQ(h.platform.boxes().size(), 2u);
  const form::MessageBoxSpec& box = h.platform.boxes()[1].box;
  EXPECT_NE(box.text.find("File too large"), std::string::npos) << box.text;
  EXPECT_EQ(box.icon, form::Icon::Exclamation);
  expectOldFilesAsTheyWere();
  EXPECT_EQ(f.Label1.caption(), "");

  // Once there is room, the same save goes through.
  h.platform.answerNext(failure.answer);
  saveWithEnter();
  EXPECT_EQ(h.platform.boxes().size(), 3u);
  EXPECT_EQ(TempDir::read(path).size(),
            (failure.answer == Answer::No ? std::string(kOldLog).size() : 0) +
                40 * (std::string(failure.chunk).size() + 1));
  EXPECT_EQ(filesInDir(), (std::set<std::string>{"visit.LOG", "visit.LOG.times"}));
}

INSTANTIATE_TEST_SUITE_P(
    FullDisk, FailedSave,
    ::testing::Values(Failure{"ReplacedLogTooLarge", Answer::Yes, 100, "0123456789\r"},
                      Failure{"ExtendedLogTooLarge", Answer::No, 400, "0123456789\r"},
                      Failure{"ReplacedTimesTooLarge", Answer::Yes, 200, "a\r"},
                      Failure{"ExtendedTimesTooLarge", Answer::No, 200, "a\r"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrava
