/*
 * Reads the times file in 64 KiB blocks and checks each line against the log before using it. The
 * reader holds two lines: current_ is the chunk whose time at() returns, and coming_ is read one
 * ahead so that at() knows where the current chunk ends and can see a gap as it steps over it.
 * next() parses and checks a line, and lineText() cuts that line from the buffer. disagree()
 * records the first failure, after which next() reads nothing more.
 */
#include "decode/times_reader.h"

#include <cstring>

namespace kestrava::decode {
namespace {

constexpr std::size_t kBlock = 64 * 1024;
constexpr std::size_t kLongestLine = 64;  // two numbers of at most 20 digits and a space

// A decimal number of 1 to 18 digits (enough for any offset or time in milliseconds).
bool number(const char*& at, const char* end, std::uint64_t& value) {
  const char* first = at;
  std::uint64_t read = 0;
  while (at != end && static_cast<unsigned char>(*at - '0') < 10) {
    read = read * 10 + static_cast<unsigned>(*at++ - '0');
  }
  if (at == first || at - first > 18) return false;
  value = read;
  return true;
}

}  // namespace

TimesReader::TimesReader(std::istream& in, std::uint64_t logSize) : in_(in), logSize_(logSize) {
  // The first line is read ahead here so the first at() has a chunk to step onto.
  haveComing_ = next(coming_);
}

std::optional<std::int64_t> TimesReader::at(std::uint64_t offset) {
  // Steps forward while the next line starts at or before `offset`: with lines at 0 and 500,
  // at(700) makes 500 current and reads the line after it.
  while (haveComing_ && coming_.offset <= offset) {
    // A gap is kept when two neighbouring times are more than kGapMs apart, and it is keyed by the
    // later chunk's offset.
    if (haveCurrent_ && coming_.utcMs - current_.utcMs > kGapMs) {
      gaps_.push_back({current_.utcMs, coming_.utcMs, coming_.offset});
    }
    current_ = coming_;
    haveCurrent_ = true;
    haveComing_ = next(coming_);
  }
  if (!haveCurrent_) return std::nullopt;  // before the first chunk the file knows
  // If reading stopped on a disagreement, nothing follows the current chunk to say where it ends.
  // If the file simply ended, the last chunk runs to the log's end and keeps its time.
  if (!haveComing_ && !disagreement_.empty()) return std::nullopt;  // its end is unknown
  return current_.utcMs;
}

std::vector<Gap> TimesReader::takeGaps() {
  std::vector<Gap> passed;
  // The swap hands the gaps over and leaves gaps_ empty for the next batch.
  passed.swap(gaps_);
  return passed;
}

bool TimesReader::next(Line& line) {
  std::string_view text;
  bool torn = false;
  // Once a disagreement is recorded, no more lines are read.
  if (!disagreement_.empty() || !lineText(text, torn)) return false;
  // A torn line is counted as well, so the message names its number.
  ++lineNumber_;
  if (torn) {
    disagree("it ends in the middle of a line");
    return false;
  }
  // A line ending in CR LF is accepted as well.
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  const char* at = text.data();
  const char* end = at + text.size();
  Line read;
  std::uint64_t utcMs = 0;
  // The line must be exactly digits, one space, digits, with nothing after them.
  if (!number(at, end, read.offset) || at == end || *at++ != ' ' || !number(at, end, utcMs) ||
      at != end) {
    disagree("it is not an offset and a time");
    return false;
  }
  read.utcMs = static_cast<std::int64_t>(utcMs);
  if (read.offset >= logSize_) {
    disagree("offset " + std::to_string(read.offset) + " is beyond the log's end");
    return false;
  }
  // The line is compared with the latest accepted one: coming_ while a line is held ahead (the
  // call from at()), otherwise current_.
  const Line& before = haveComing_ ? coming_ : current_;
  // The first line has nothing before it, so it skips both order checks.
  if (lineNumber_ > 1 && read.offset <= before.offset) {
    disagree("offset " + std::to_string(read.offset) + " does not follow " +
             std::to_string(before.offset));
    return false;
  }
  // Equal times are allowed; only a time earlier than the one before is refused.
  if (lineNumber_ > 1 && read.utcMs < before.utcMs) {
    disagree("its time goes back");
    return false;
  }
  line = read;
  return true;
}

bool TimesReader::lineText(std::string_view& text, bool& torn) {
  while (true) {
    const char* start = buffer_.data() + at_;
    const std::size_t left = buffer_.size() - at_;
    // A newline is in the buffer: the text excludes it, and at_ moves past it.
    if (const void* found = std::memchr(start, '\n', left)) {
      const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(found) - start);
      text = std::string_view(start, length);
      at_ += length + 1;
      return true;
    }
    // With no newline in more than 64 characters, the bytes are handed on whole, so the parse
    // rejects them instead of reading further blocks in search of an end.
    if (left > kLongestLine) {  // longer than any line of a times file: not one
      text = std::string_view(start, left);
      at_ = buffer_.size();
      return true;
    }
    // At the end of the file, leftover bytes form a last line with no end; with none left, the
    // file is done.
    if (ended_) {
      if (left == 0) return false;
      text = std::string_view(start, left);
      at_ = buffer_.size();
      torn = true;
      return true;
    }
    // The unread tail is kept and the next block is appended after it. A read of 0 bytes marks the
    // end, and the next pass returns what is left.
    buffer_.erase(0, at_);
    at_ = 0;
    const std::size_t kept = buffer_.size();
    buffer_.resize(kept + kBlock);
    in_.read(buffer_.data() + kept, static_cast<std::streamsize>(kBlock));
    buffer_.resize(kept + static_cast<std::size_t>(in_.gcount()));
    if (in_.gcount() == 0) ended_ = true;
  }
}

void TimesReader::disagree(const std::string& why) {
  // Each message carries the number of the line it concerns.
  disagreement_ = "line " + std::to_string(lineNumber_) + ": " + why;
}

}  // namespace kestrava::decode
