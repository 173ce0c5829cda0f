/*
 * Provides the POSIX versions of the fileio calls. Each wraps one system call and answers 0 on
 * success or errno on failure. Read, write and fsync are retried when a signal interrupts them,
 * and descriptors are opened close-on-exec.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "runtime/file_io.h"

namespace kestrava::form::fileio {

int open(const std::string& path, Access access, int& fd) {
  int flags = O_RDONLY | O_CLOEXEC;
  if (access == Access::Append) flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC;
  if (access == Access::CreateNew) flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
  // The mode 0644 matters only when the file is created.
  fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) return errno;
  struct stat info {};
  // A folder opens read-only on POSIX, so it is caught with fstat and refused as EISDIR; opening a
  // folder for writing already fails with EISDIR.
  if (access == Access::Read && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    fd = -1;
    return EISDIR;
  }
  return 0;
}

void close(int fd) {
  ::close(fd);
}

int read(int fd, char* data, std::size_t size, std::size_t& got) {
  got = 0;
  ssize_t n;
  do {
    n = ::read(fd, data, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return errno;
  got = static_cast<std::size_t>(n);
  return 0;
}

int write(int fd, const char* data, std::size_t size, std::size_t& put) {
  put = 0;
  ssize_t n;
  do {
    n = ::write(fd, data, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return errno;
  put = static_cast<std::size_t>(n);
  return 0;
}

int exists(const std::string& path, bool& found) {
  struct stat info {};
  found = ::stat(path.c_str(), &info) == 0;
  // A missing name is an answer rather than a failure: found is false and 0 is returned. Any other
  // stat error is passed on.
  if (found || errno == ENOENT) return 0;
  return errno;
}

int remove(const std::string& path) {
  return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int rename(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int sync(int fd) {
  int result;
  do {
    result = ::fsync(fd);
  } while (result < 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

}  // namespace kestrava::form::fileio
