// Files by number on the system's own files: bytes go out and come back exactly as they are,
// under any name the system can hold, with the folder written as that system writes it.

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "runtime/files.h"
#include "support/temp_dir.h"

namespace kestrava::form {
namespace {

using kestrava::testing::TempDir;
using kestrava::testing::utf8Name;

// What the folder holds, by UTF-8 name.
std::vector<std::string> listing(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(utf8Name(entry.path().filename()));
  }
  return names;
}

std::string allBytes() {
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  return all;
}

class FileNames : public ::testing::TestWithParam<std::string> {
 protected:
  TempDir dir;
  Files files;
  std::string path() const { return dir.file(GetParam()); }
};

TEST_P(FileNames, AppendCreatesTheNamedFileAndEveryWriteIsThereAtOnce) {
  bool found = true;
  ASSERT_FALSE(Files::exists(path(), found));
  EXPECT_FALSE(found);

  ASSERT_FALSE(files.openAppend(1, path()));
  EXPECT_EQ(listing(dir), std::vector<std::string>{GetParam()}) << "the name on the disk";
  const std::string all = allBytes();
  std::size_t written = 0;
  ASSERT_FALSE(files.write(1, all.substr(0, 100), &written));
  EXPECT_EQ(written, 100u);
  // Another reader sees each write while the file is still open: nothing waits in a buffer.
  EXPECT_EQ(TempDir::read(path()), all.substr(0, 100));
  ASSERT_FALSE(files.write(1, all.substr(100)));
  EXPECT_EQ(TempDir::read(path()), all);
  files.close(1);

  ASSERT_FALSE(files.openAppend(2, path()));
  ASSERT_FALSE(files.write(2, "\r\n\x1A"));
  EXPECT_EQ(TempDir::read(path()), all + "\r\n\x1A") << "opened again, it grows at its end";
  files.close(2);

  ASSERT_FALSE(Files::exists(path(), found));
  EXPECT_TRUE(found);
  ASSERT_FALSE(Files::remove(path()));
  ASSERT_FALSE(Files::exists(path(), found));
  EXPECT_FALSE(found);
  EXPECT_TRUE(listing(dir).empty());
}

TEST_P(FileNames, LinesComeBackWithEveryOtherByteAsItIs) {
  // LF alone and Ctrl+Z are ordinary characters; CR LF and a lone CR end a line.
  std::string first;
  for (int i = 0; i < 256; ++i) {
    if (i != '\r') first.push_back(static_cast<char>(i));
  }
  TempDir::write(path(), first + "\r\n\x1A\rlast");
  ASSERT_FALSE(files.openInput(3, path()));
  std::vector<std::string> lines;
  while (!files.eof(3)) {
    std::string line;
    ASSERT_FALSE(files.lineInput(3, line));
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{first, "\x1A", "last"}));
}

// Windows keeps names in UTF-16 and Linux takes the bytes as they are. A backslash is part of a
// Linux name but separates folders on Windows.
std::vector<std::string> names() {
  std::vector<std::string> all{"visit.log", "Störung.log", "Prüfung 3 – Aufzug.LOG", "日志.log"};
#ifndef _WIN32
  all.push_back("back\\slash.log");
#endif
  return all;
}

INSTANTIATE_TEST_SUITE_P(Names, FileNames, ::testing::ValuesIn(names()));

// The spellings of one path that name the same file.
std::vector<std::string> spellings(const std::string& path) {
  std::vector<std::string> all{path};
#ifdef _WIN32
  std::string forward = path;
  for (char& c : forward) {
    if (c == '\\') c = '/';
  }
  all.push_back(forward);
  std::string lower = path;
  lower[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[0])));
  all.push_back(lower);
  const std::size_t last = path.find_last_of('\\');
  all.push_back(path.substr(0, last) + "\\.\\" + path.substr(last + 1));
#else
  const std::size_t last = path.find_last_of('/');
  all.push_back(path.substr(0, last) + "//" + path.substr(last + 1));
  all.push_back(path.substr(0, last) + "/./" + path.substr(last + 1));
#endif
  return all;
}

TEST(FilePaths, EverySpellingOfTheFolderNamesTheSameFile) {
  TempDir dir;
  const std::string path = dir.file("Störung.log");
#ifdef _WIN32
  ASSERT_EQ(path.substr(1, 2), ":\\") << "a drive letter and backslashes: " << path;
#endif
  Files files;
  for (const std::string& spelling : spellings(path)) {
    SCOPED_TRACE(spelling);
    ASSERT_FALSE(files.openAppend(1, spelling));
    ASSERT_FALSE(files.write(1, "x"));
    files.close(1);
    bool found = false;
    ASSERT_FALSE(Files::exists(spelling, found));
    EXPECT_TRUE(found);
  }
  EXPECT_EQ(TempDir::read(path), std::string(spellings(path).size(), 'x'));
  EXPECT_EQ(listing(dir), std::vector<std::string>{"Störung.log"});
}

TEST(FilePaths, FailuresSayWhatWentWrongWithWhichName) {
  TempDir dir;
  const std::string missing = dir.file("nowhere") + "/Störung.log";
  const std::string folder = dir.file("Ordner.log");
  std::filesystem::create_directory(kestrava::testing::utf8Path(folder));
  const auto described = [](int error, const std::string& path) {
    return std::string(std::strerror(error)) + ": " + path;
  };
  Files files;
  EXPECT_EQ(files.openAppend(1, missing), described(ENOENT, missing));
  EXPECT_EQ(files.openInput(1, missing), described(ENOENT, missing));
  EXPECT_EQ(files.openInput(1, folder), described(EISDIR, folder));
  EXPECT_EQ(files.openAppend(1, folder), described(EISDIR, folder));
  EXPECT_EQ(Files::remove(folder), described(EISDIR, folder));
  EXPECT_EQ(Files::remove(missing), described(ENOENT, missing));
  bool found = true;
  EXPECT_FALSE(Files::exists(missing, found)) << "a missing name is no failure";
  EXPECT_FALSE(found);
  EXPECT_EQ(files.FreeFile(), 1) << "a failed open takes no number";
#ifdef _WIN32
  // Windows names are UTF-16: bytes that are not UTF-8 name no file and create none.
  const std::string notUtf8 = utf8Name(dir.path()) + "\\St\xF6rung.log";
  EXPECT_EQ(files.openAppend(1, notUtf8), described(EINVAL, notUtf8));
  EXPECT_EQ(listing(dir), std::vector<std::string>{"Ordner.log"});
#endif
}

TEST(FileNumbers, RunFromOneTo511AndTheLowestFreeComesFirst) {
  TempDir dir;
  const std::string path = dir.file("numbers.log");
  TempDir::write(path, "x");
  Files files;
  for (std::int16_t n = 1; n <= 511; ++n) {
    ASSERT_EQ(files.FreeFile(), n);
    ASSERT_FALSE(files.openInput(n, path)) << n;
  }
  EXPECT_EQ(files.FreeFile(), 0) << "all taken";
  EXPECT_EQ(files.openInput(7, path), "Bad file number") << "7 is open";
  EXPECT_EQ(files.openAppend(0, path), "Bad file number");
  files.close(7);
  files.close(600);  // not open: nothing happens
  EXPECT_EQ(files.FreeFile(), 7);
  EXPECT_EQ(files.write(8, "x"), "Bad file mode") << "8 was opened for reading";
  files.closeAll();
  EXPECT_EQ(files.FreeFile(), 1);
  EXPECT_FALSE(Files::remove(path)) << "every file was closed";
}

}  // namespace
}  // namespace kestrava::form
