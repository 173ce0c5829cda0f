#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace kestrava::ui {

// The text of a terminal box as lines, for a view that lays out and draws only the lines it
// shows. Text is the core's, one byte a character; a line feed ends a line (a carriage return
// before it stays in its line, drawn as nothing). Each line's width is measured once, when it
// is added, and kept. Positions are character offsets into the whole text, as the core counts
// them; no toolkit is needed.
class LineStore {
 public:
  // Width of a line as it is drawn.
  using Measure = std::function<int(std::string_view)>;

  // Lines [first, first + removed) of the text before an edit became [first, first + added).
  struct Change {
    int first = 0;
    int removed = 0;
    int added = 0;
  };

  explicit LineStore(Measure measure);

  std::size_t length() const { return length_; }
  // At least one line: the empty text has one empty line.
  int lineCount() const { return static_cast<int>(lines_.size()); }
  std::string_view line(int i) const { return lines_[static_cast<std::size_t>(i)].text; }
  std::size_t lineStart(int i) const { return lines_[static_cast<std::size_t>(i)].start - base_; }
  int lineWidth(int i) const { return lines_[static_cast<std::size_t>(i)].width; }
  // The line holding position `pos` (a line feed belongs to the line it ends).
  int lineOf(std::size_t pos) const;
  int maxWidth() const;
  // How many lines were measured since the store was made: a line kept is not measured again.
  long measured() const { return measured_; }

  std::string text() const { return text(0, length_); }
  std::string text(std::size_t from, std::size_t to) const;

  // Replaces the characters [from, to) with `text`.
  Change replace(std::size_t from, std::size_t to, std::string_view text);
  // Drops the first `n` characters: the whole lines among them go (the number is returned),
  // the rest of a line cut in two stays as the first line.
  int dropHead(std::size_t n);
  // The font changed: every line is measured again.
  void remeasure();

 private:
  struct Line {
    std::string text;
    std::size_t start = 0;  // counted from the first character the store ever held
    int width = 0;
  };
  Line makeLine(std::string text, std::size_t start);

  Measure measure_;
  std::deque<Line> lines_;
  std::size_t base_ = 0;  // characters dropped from the head so far
  std::size_t length_ = 0;
  long measured_ = 0;
  mutable int maxWidth_ = 0;
  mutable bool maxKnown_ = true;
};

}  // namespace kestrava::ui
