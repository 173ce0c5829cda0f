#pragma once

#include <cstddef>
#include <string>

namespace kestrava::form::fileio {

// The operating system's file calls that Files builds on, one implementation per system. They
// keep no buffer: a write has reached the system when it returns. Names are UTF-8 on every
// system; Windows opens them through its wide-character calls. Each call answers 0 or an errno
// value, so both systems describe a failure in the same words.
enum class Access { Append, Read };

// Append creates the file when it does not exist. A folder opens for neither.
int open(const std::string& path, Access access, int& fd);
void close(int fd);
// Reads what is there, up to `size` bytes; `got` is 0 at the end of the file.
int read(int fd, char* data, std::size_t size, std::size_t& got);
// Writes some of `size` bytes; `put` says how many went out.
int write(int fd, const char* data, std::size_t size, std::size_t& put);

// `found` is false, and the answer 0, when nothing has that name.
int exists(const std::string& path, bool& found);
int remove(const std::string& path);

}  // namespace kestrava::form::fileio
