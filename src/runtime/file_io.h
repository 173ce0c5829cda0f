#pragma once

#include <cstddef>
#include <string>

namespace kestrava::form::fileio {

// The operating system's file calls that Files builds on, one implementation per system. They
// keep no buffer: a write has reached the system when it returns. Names are UTF-8 on every
// system; Windows opens them through its wide-character calls. Each call answers 0 or an errno
// value, so both systems describe a failure in the same words.
enum class Access { Append, Read, CreateNew };

// Append creates the file when it does not exist; CreateNew makes a new one and fails with
// EEXIST when the name is taken. A folder opens for none of them.
int open(const std::string& path, Access access, int& fd);
void close(int fd);
// Reads what is there, up to `size` bytes; `got` is 0 at the end of the file.
int read(int fd, char* data, std::size_t size, std::size_t& got);
// Writes some of `size` bytes; `put` says how many went out.
int write(int fd, const char* data, std::size_t size, std::size_t& put);

// `found` is false, and the answer 0, when nothing has that name.
int exists(const std::string& path, bool& found);
int remove(const std::string& path);
// Puts `from` in the place of `to`, replacing a file of that name.
int rename(const std::string& from, const std::string& to);
// What was written to `fd` reaches the disk before this returns.
int sync(int fd);

}  // namespace kestrava::form::fileio
