// Files on Windows through the C runtime's descriptor calls, which go straight to the system
// (no buffer of their own). Binary mode keeps every byte as it is: no CR LF translation and no
// end of file at Ctrl+Z. Names are UTF-8 and are converted to UTF-16 for the wide-character
// calls, so any name the system can hold can be opened.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <string>

#include "runtime/file_io.h"

namespace kestrava::form::fileio {
namespace {

// The UTF-16 form of a UTF-8 name; false when the name is not valid UTF-8.
bool widen(const std::string& utf8, std::wstring& wide) {
  wide.clear();
  if (utf8.empty()) return true;
  if (utf8.size() > INT_MAX) return false;
  const int length = static_cast<int>(utf8.size());
  const int n =
      ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
  if (n <= 0) return false;
  wide.resize(static_cast<std::size_t>(n));
  return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, wide.data(),
                               n) == n;
}

bool isFolder(const std::wstring& name) {
  struct _stat64 info {};
  return ::_wstat64(name.c_str(), &info) == 0 && (info.st_mode & _S_IFDIR) != 0;
}

// Windows refuses a folder as a file with "access denied"; Linux says what it is.
int folderOr(int error, const std::wstring& name) {
  return error == EACCES && isFolder(name) ? EISDIR : error;
}

// At most what one call of the C runtime takes.
unsigned chunk(std::size_t size) {
  return static_cast<unsigned>(size < INT_MAX ? size : INT_MAX);
}

}  // namespace

int open(const std::string& path, Access access, int& fd) {
  fd = -1;
  std::wstring name;
  if (!widen(path, name)) return EINVAL;
  int flags = _O_RDONLY | _O_BINARY | _O_NOINHERIT;
  if (access == Access::Append) flags = _O_WRONLY | _O_CREAT | _O_APPEND | _O_BINARY | _O_NOINHERIT;
  if (access == Access::CreateNew)
    flags = _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT;
  // Others may read and write the file meanwhile, as on Linux: a viewer can follow the log.
  if (const errno_t e = ::_wsopen_s(&fd, name.c_str(), flags, _SH_DENYNO, _S_IREAD | _S_IWRITE)) {
    fd = -1;
    return folderOr(e, name);
  }
  return 0;
}

void close(int fd) {
  ::_close(fd);
}

int read(int fd, char* data, std::size_t size, std::size_t& got) {
  got = 0;
  const int n = ::_read(fd, data, chunk(size));
  if (n < 0) return errno;
  got = static_cast<std::size_t>(n);
  return 0;
}

int write(int fd, const char* data, std::size_t size, std::size_t& put) {
  put = 0;
  const int n = ::_write(fd, data, chunk(size));
  if (n < 0) return errno;
  put = static_cast<std::size_t>(n);
  return 0;
}

int exists(const std::string& path, bool& found) {
  found = false;
  std::wstring name;
  if (!widen(path, name)) return EINVAL;
  struct _stat64 info {};
  found = ::_wstat64(name.c_str(), &info) == 0;
  if (found || errno == ENOENT) return 0;
  return errno;
}

int remove(const std::string& path) {
  std::wstring name;
  if (!widen(path, name)) return EINVAL;
  if (::_wunlink(name.c_str()) == 0) return 0;
  return folderOr(errno, name);
}

int rename(const std::string& from, const std::string& to) {
  std::wstring source, target;
  if (!widen(from, source) || !widen(to, target)) return EINVAL;
  if (::MoveFileExW(source.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  switch (::GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_DISK_FULL:
      return ENOSPC;
    default:
      return folderOr(EACCES, target);
  }
}

int sync(int fd) {
  return ::_commit(fd) == 0 ? 0 : errno;
}

}  // namespace kestrava::form::fileio
