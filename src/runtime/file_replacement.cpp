/*
 * Writes a new version of a file beside it and swaps it in by renaming. begin creates a fresh
 * ".part" file by exclusive creation; copyPresent and write append to it through writeAll. finish
 * syncs and closes it, and putInPlace renames it over the target. fd_, finished_ and temporary_
 * enforce that order, and abandon, also run by begin and the destructor, closes and deletes any
 * new version not yet put in place.
 */
#include "runtime/file_replacement.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "runtime/file_io.h"
#include "runtime/utf8_path.h"

namespace kestrava::form {
namespace {

constexpr std::size_t kCopyBuffer = 64 * 1024;
constexpr int kNamesTried = 100;

std::string describe(int error, const std::string& path) {
  return std::string(std::strerror(error)) + ": " + path;
}

// The file a name stands for: the target of a symbolic link, the name itself otherwise.
std::string followed(const std::string& path) {
  std::error_code error;
  const std::filesystem::path name = utf8Path(path);
  // Following the link makes the rename replace the file the link names, not the link. Any
  // filesystem error falls back to the name as given.
  if (!std::filesystem::is_symlink(std::filesystem::symlink_status(name, error))) return path;
  const std::filesystem::path target = std::filesystem::weakly_canonical(name, error);
  return error ? path : utf8Name(target);
}

FileError writeAll(int fd, std::string_view bytes, const std::string& path) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    std::size_t n = 0;
    const int error = fileio::write(fd, bytes.data() + done, bytes.size() - done, n);
    // A write that reports no error but puts no bytes is treated as EIO, so the loop cannot spin
    // forever.
    if (error || n == 0) return describe(error ? error : EIO, path);
    done += n;
  }
  return {};
}

}  // namespace

FileReplacement::FileReplacement(std::string path) : path_(followed(path)) {}

FileReplacement::~FileReplacement() {
  abandon();
}

FileError FileReplacement::begin() {
  abandon();
  std::error_code error;
  const auto status = std::filesystem::status(utf8Path(path_), error);
  // A status error leaves a status that is neither a folder nor existing, so a file that is not
  // there yet passes as new.
  if (std::filesystem::is_directory(status)) return describe(EISDIR, path_);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return "Not a plain file: " + path_;
  }
  for (int n = 0; n < kNamesTried; ++n) {
    // Names tried are path.part, path.part1, up to path.part99. CreateNew never opens a name
    // already taken, so another's file is not overwritten.
    const std::string name = path_ + ".part" + (n == 0 ? "" : std::to_string(n));
    int fd = -1;
    const int e = fileio::open(name, fileio::Access::CreateNew, fd);
    if (e == EEXIST) continue;
    if (e) return describe(e, name);
    fd_ = fd;
    temporary_ = name;
    size_ = 0;
    finished_ = false;
    return {};
  }
  // Once all 100 names are taken, the failure is reported against the first one.
  return describe(EEXIST, path_ + ".part");
}

FileError FileReplacement::copyPresent() {
  if (fd_ < 0) return std::string("Bad file number");
  bool found = false;
  if (const int e = fileio::exists(path_, found)) return describe(e, path_);
  if (!found) return {};
  int in = -1;
  if (const int e = fileio::open(path_, fileio::Access::Read, in)) return describe(e, path_);
  std::vector<char> buffer(kCopyBuffer);
  FileError failed;
  while (!failed) {
    std::size_t got = 0;
    if (const int e = fileio::read(in, buffer.data(), buffer.size(), got)) {
      failed = describe(e, path_);
    } else if (got == 0) {
      break;
    } else {
      // Copied chunks go through write, so size_ counts them along with later writes.
      failed = write(std::string_view(buffer.data(), got));
    }
  }
  fileio::close(in);
  return failed;
}

FileError FileReplacement::write(std::string_view bytes) {
  if (fd_ < 0) return std::string("Bad file number");
  if (FileError e = writeAll(fd_, bytes, temporary_)) return e;
  size_ += bytes.size();
  return {};
}

FileError FileReplacement::finish() {
  if (fd_ < 0) return std::string("Bad file number");
  const int synced = fileio::sync(fd_);
  // The descriptor is closed even when the sync fails. finished_ then stays false, putInPlace
  // refuses, and abandon still removes the new version.
  fileio::close(fd_);
  fd_ = -1;
  if (synced) return describe(synced, temporary_);
  finished_ = true;
  return {};
}

FileError FileReplacement::putInPlace() {
  if (!finished_) return std::string("Bad file number");
  if (const int e = fileio::rename(temporary_, path_)) return describe(e, path_);
  // After the rename the new version is the file itself, so temporary_ is cleared to keep abandon
  // from deleting it.
  temporary_.clear();
  finished_ = false;
  return {};
}

void FileReplacement::abandon() {
  if (fd_ >= 0) fileio::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) (void)fileio::remove(temporary_);
  temporary_.clear();
  finished_ = false;
}

}  // namespace kestrava::form
