/*
 * Keeps the program's open files by number, in a map from each number to an Open record that owns
 * its descriptor and closes it when erased. Append files are written straight through, with short
 * writes continued. Input files are read through a read-ahead buffer of up to 64 KiB that eof and
 * lineInput share, so an eof check reads ahead without losing characters. Failures come back as
 * FileError built from the system's message and the path.
 */
#include "runtime/files.h"

#include <cerrno>
#include <cstring>

#include "runtime/file_io.h"

namespace kestrava::form {
namespace {

constexpr std::int16_t kMaxFileNumber = 511;
constexpr std::size_t kReadBuffer = 64 * 1024;

std::string describe(int error, const std::string& path) {
  return std::string(std::strerror(error)) + ": " + path;
}

}  // namespace

struct Files::Open {
  int fd = -1;
  std::string path;
  bool input = false;
  std::string buffer;  // read ahead, at most kReadBuffer
  std::size_t at = 0;  // next unread character in buffer
  bool atEnd = false;  // the file has no more to give

  ~Open() {
    if (fd >= 0) fileio::close(fd);
  }
  // Makes sure at least one character is buffered, unless the file is done.
  FileError fill() {
    // Nothing is read while unread characters remain or once the end has been seen.
    if (at < buffer.size() || atEnd) return {};
    buffer.resize(kReadBuffer);
    std::size_t n = 0;
    const int error = fileio::read(fd, buffer.data(), buffer.size(), n);
    // The buffer shrinks to what was read; after a failed read it is empty.
    buffer.resize(n);
    at = 0;
    if (error) return describe(error, path);
    if (n == 0) atEnd = true;
    return {};
  }
};

Files::Files() = default;
Files::~Files() = default;

std::int16_t Files::FreeFile() const {
  // Gives the lowest free number from 1 to 511, or 0 when all are taken; the open calls refuse 0.
  for (std::int16_t n = 1; n <= kMaxFileNumber; ++n) {
    if (!open_.count(n)) return n;
  }
  return 0;
}

bool Files::isOpen(std::int16_t number) const {
  return open_.count(number) != 0;
}

FileError Files::openAppend(std::int16_t number, const std::string& path) {
  if (number <= 0 || isOpen(number)) return std::string("Bad file number");
  int fd = -1;
  if (const int error = fileio::open(path, fileio::Access::Append, fd)) {
    return describe(error, path);
  }
  auto f = std::make_unique<Open>();
  f->fd = fd;
  f->path = path;
  open_[number] = std::move(f);
  return {};
}

FileError Files::openInput(std::int16_t number, const std::string& path) {
  if (number <= 0 || isOpen(number)) return std::string("Bad file number");
  int fd = -1;
  if (const int error = fileio::open(path, fileio::Access::Read, fd)) {
    return describe(error, path);
  }
  auto f = std::make_unique<Open>();
  f->fd = fd;
  f->path = path;
  f->input = true;
  open_[number] = std::move(f);
  return {};
}

void Files::close(std::int16_t number) {
  open_.erase(number);
}

void Files::closeAll() {
  open_.clear();
}

FileError Files::write(std::int16_t number, std::string_view bytes, std::size_t* written) {
  std::size_t done = 0;
  if (written) *written = 0;
  auto it = open_.find(number);
  // A number that is not open, or one opened for input, gets "Bad file mode".
  if (it == open_.end() || it->second->input) return std::string("Bad file mode");
  while (done < bytes.size()) {
    std::size_t n = 0;
    const int error = fileio::write(it->second->fd, bytes.data() + done, bytes.size() - done, n);
    if (error || n == 0) {
      // `written` then reports the bytes that went out before the failure.
      if (written) *written = done;
      return describe(error ? error : EIO, it->second->path);
    }
    done += n;  // a short write goes on with the rest
  }
  if (written) *written = done;
  return {};
}

bool Files::eof(std::int16_t number) {
  auto it = open_.find(number);
  if (it == open_.end()) return true;
  Open& f = *it->second;
  // A read error counts as the end of the file.
  if (f.fill()) return true;  // a file that cannot be read has nothing left to give
  return f.at >= f.buffer.size() && f.atEnd;
}

FileError Files::lineInput(std::int16_t number, std::string& line) {
  line.clear();
  auto it = open_.find(number);
  if (it == open_.end() || !it->second->input) return std::string("Bad file mode");
  Open& f = *it->second;
  // A line longer than kMaxLine comes back in pieces, and the rest arrives on the next call. Only
  // CR ends a line; a bare LF stays in the text.
  while (line.size() < kMaxLine) {
    if (FileError e = f.fill()) return e;
    // A last line without a terminator is returned as it stands; at the very end the line is empty
    // and there is no error.
    if (f.at >= f.buffer.size()) return {};  // end of the file ends the line
    const char c = f.buffer[f.at++];
    if (c == '\r') {
      // CR LF or a lone CR: either ends the line.
      if (FileError e = f.fill()) return e;
      if (f.at < f.buffer.size() && f.buffer[f.at] == '\n') ++f.at;
      return {};
    }
    line.push_back(c);
  }
  return {};
}

FileError Files::exists(const std::string& path, bool& found) {
  if (const int error = fileio::exists(path, found)) return describe(error, path);
  return {};
}

FileError Files::remove(const std::string& path) {
  if (const int error = fileio::remove(path)) return describe(error, path);
  return {};
}

}  // namespace kestrava::form
