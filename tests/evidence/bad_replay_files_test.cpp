// Bad files for the replay: binary garbage, a file cut short or removed while it plays. They
// read the same on every system.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "support/bad_replay_fixture.h"

namespace kestrava {
namespace {

using testing::TempDir;
using BadReplayFiles = testing::BadReplayFixture;

TEST_F(BadReplayFiles, BinaryGarbagePlaysThroughWithinTheTerminalsBound) {
  std::mt19937 rng(3);
  std::string garbage(1'000'000, '\0');
  for (char& c : garbage) c = static_cast<char>(rng() % 256);
  const std::string path = dir.file("garbage.log");
  TempDir::write(path, garbage);
  openToPlay(path);
  const int steps = playToTheEnd(2'000'000);
  EXPECT_FALSE(r->Command1.enabled()) << "the end was reached";
  EXPECT_GT(steps, 1000);
  EXPECT_LE(r->Term.length(), 418);
}

TEST_F(BadReplayFiles, AFileCutShortOrRemovedWhilePlayingEndsCleanly) {
  const std::string path = dir.file("shrinking.log");
  std::string lines;
  for (int i = 0; i < 20000; ++i) lines += "line " + std::to_string(i) + "\r\n";
  TempDir::write(path, lines);
  openToPlay(path);
  for (int i = 0; i < 3; ++i) step();
  std::filesystem::resize_file(testing::utf8Path(path), 100);
  // Linux removes the name at once; Windows refuses while the file is open.
  std::error_code removal;
  std::filesystem::remove(testing::utf8Path(path), removal);
  const int steps = playToTheEnd(100'000);
  EXPECT_FALSE(r->Command1.enabled());
  EXPECT_LT(steps, 20000) << "the rest of the read-ahead, then the end";
  EXPECT_FALSE(h.app.ended());
  EXPECT_EQ(h.app.files().FreeFile(), 1);
}

}  // namespace
}  // namespace kestrava
