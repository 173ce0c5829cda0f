#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/files.h"

namespace kestrava::form {

// A new version of a file, written beside it under a name of its own and put in its place only
// once it is complete and on the disk. Until then, and after any failure, the file keeps what
// it held; a new version that is not put in place is removed.
//
//   FileReplacement log(path);
//   begin, copyPresent (to extend the file), write..., finish, then putInPlace
//
// Several files that belong together (a log and its times) are all finished before the first
// is put in place, so a failure while writing leaves every one of them as it was.
class FileReplacement {
 public:
  // `path` is a UTF-8 name. A symbolic link is followed: the file it names is replaced.
  explicit FileReplacement(std::string path);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Creates the new version, empty, in the file's folder. Refuses a name that is taken by
  // something other than a plain file (a folder, a device).
  FileError begin();
  // Copies what the file holds now into the new version (nothing when there is no file).
  FileError copyPresent();
  FileError write(std::string_view bytes);
  // Bytes in the new version so far.
  std::uint64_t size() const { return size_; }
  // Puts the new version on the disk and closes it.
  FileError finish();
  // Replaces the file with the finished new version.
  FileError putInPlace();
  // Removes the new version; the file stays as it was.
  void abandon();

  const std::string& path() const { return path_; }
  const std::string& newVersionPath() const { return temporary_; }

 private:
  std::string path_;
  std::string temporary_;
  int fd_ = -1;
  bool finished_ = false;
  std::uint64_t size_ = 0;
};

}  // namespace kestrava::form
