// Writes that fail part way, on Linux's own failing targets: a file-size limit (the write
// stops with EFBIG) and /dev/full.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "support/comm_log_fixture.h"

namespace kestrava {
namespace {

using form::Answer;
using testing::TempDir;

class WriteFailure : public testing::CommLog {
 protected:
  rlimit saved{};
  void SetUp() override {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved);
  }
  void TearDown() override { setrlimit(RLIMIT_FSIZE, &saved); }
  void limitFileSize(rlim_t bytes) {
    rlimit l = saved;
    l.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &l);
  }
};

TEST_F(WriteFailure, RetryAfterTheFaultIsGoneWritesTheChunkOnce) {
  const std::string path = dir.file("full.log");
  openLog(path);
  receive("0123456789");
  limitFileSize(14);
  h.platform.onMessageBox = [&](const form::MessageBoxSpec& box) {
    EXPECT_EQ(box.buttons, form::Buttons::RetryCancel);
    EXPECT_EQ(box.icon, form::Icon::Stop);
    EXPECT_NE(box.text.find("too large"), std::string::npos) << box.text;
    // While the box is open the controller keeps talking: that text waits its turn.
    receive("<later>");
    setrlimit(RLIMIT_FSIZE, &saved);  // the fault is gone
    return Answer::Retry;
  };
  receive("ABCDEFGHIJ");
  EXPECT_EQ(h.platform.boxes().size(), 1u);
  EXPECT_EQ(TempDir::read(path), "0123456789ABCDEFGHIJ<later>");
  EXPECT_NE(f.LogFileNo, 0);
}

TEST_F(WriteFailure, CancelLeavesTheStateOfCloseLogFile) {
  const std::string path = dir.file("full.log");
  openLog(path);
  limitFileSize(4);
  h.platform.answerNext(Answer::Cancel);
  receive("ABCDEFGH");
  setrlimit(RLIMIT_FSIZE, &saved);
  receive("after");
  EXPECT_EQ(TempDir::read(path), "ABCD");
  EXPECT_EQ(f.LogFileNo, 0);
  EXPECT_EQ(f.caption(), "Tavrin");
  EXPECT_TRUE(f.MOpenLog.enabled());
  EXPECT_FALSE(f.MCloseLog.enabled());
}

TEST_F(WriteFailure, AFullDeviceAsksAgainAndAgainUntilCancelled) {
  h.platform.answerNext(Answer::No);  // it exists: keep it (never delete a device)
  openLog("/dev/full");
  ASSERT_NE(f.LogFileNo, 0);
  h.platform.answerNext(Answer::Retry);
  h.platform.answerNext(Answer::Retry);
  h.platform.answerNext(Answer::Cancel);
  receive("data");
  // One question at open, then three write failures.
  ASSERT_EQ(h.platform.boxes().size(), 4u);
  EXPECT_NE(h.platform.boxes()[1].box.text.find("No space left on device"), std::string::npos);
  EXPECT_EQ(f.LogFileNo, 0);
}

}  // namespace
}  // namespace kestrava
