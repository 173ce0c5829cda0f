#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace kestrava::decode {

// Nothing arrived for longer than this between two chunks: the recording has a gap there.
inline constexpr std::int64_t kGapMs = 60'000;

// A gap in the recording: the arrival times of the chunks either side of it, and the log offset
// where the chunk after it starts.
struct Gap {
  std::int64_t fromMs = 0;
  std::int64_t toMs = 0;
  std::uint64_t offset = 0;
};

// Reads a log's times file alongside the log, line by line ("<offset> <UTC ms>\n" for each
// chunk the log received). The file is used as far as it agrees with the log: each line well
// formed and complete, offsets rising and inside the log, times never going back. At the first
// line that disagrees the reading stops, and the chunk before it, whose end is then unknown,
// gets no time either.
class TimesReader {
 public:
  TimesReader(std::istream& in, std::uint64_t logSize);

  // The arrival time of the chunk holding the log's byte `offset`, if the file tells it.
  // Offsets asked for never decrease.
  std::optional<std::int64_t> at(std::uint64_t offset);

  // The gaps passed since the last call, in order. The reader passes a gap once at() is asked
  // about the chunk after it.
  std::vector<Gap> takeGaps();

  // Why the file stopped agreeing with the log; empty while it agrees.
  const std::string& disagreement() const { return disagreement_; }

 private:
  struct Line {
    std::uint64_t offset = 0;
    std::int64_t utcMs = 0;
  };
  bool next(Line& line);
  // The next line without its end; false at the end of the file. `torn` tells a last line
  // without its end.
  bool lineText(std::string_view& text, bool& torn);
  void disagree(const std::string& why);

  std::istream& in_;
  std::uint64_t logSize_;
  std::uint64_t lineNumber_ = 0;
  Line current_;
  Line coming_;
  bool haveCurrent_ = false;
  bool haveComing_ = false;
  std::string disagreement_;
  std::vector<Gap> gaps_;
  std::string buffer_;  // read ahead, a block at a time
  std::size_t at_ = 0;
  bool ended_ = false;
};

}  // namespace kestrava::decode
