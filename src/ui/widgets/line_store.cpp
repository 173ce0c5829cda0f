/*
 * Holds the text as a deque of lines, each with its text, a start counted from the first character
 * ever held, and its measured width. Positions from callers count from what remains; base_ turns
 * them into stored starts, so dropping the head pops or trims front lines without touching the
 * other lines' starts. An edit rebuilds only the lines it touches and shifts the starts after
 * them. The widest width is kept in maxWidth_ and found again by a scan only after a line that may
 * have been the widest goes.
 */
#include "ui/widgets/line_store.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kestrava::ui {

LineStore::LineStore(Measure measure) : measure_(std::move(measure)) {
  // The store starts with one empty line, so lineOf and line(0) always have a line to return.
  lines_.push_back(makeLine({}, 0));
}

LineStore::Line LineStore::makeLine(std::string text, std::size_t start) {
  Line line;
  // An empty line gets width 0 without calling the measure, yet still counts as measured.
  line.width = text.empty() ? 0 : measure_(text);
  ++measured_;
  line.text = std::move(text);
  line.start = start;
  if (line.width > maxWidth_) maxWidth_ = line.width;
  return line;
}

int LineStore::lineOf(std::size_t pos) const {
  const std::size_t at = pos + base_;
  auto it = std::upper_bound(lines_.begin(), lines_.end(), at,
                             [](std::size_t p, const Line& l) { return p < l.start; });
  return std::max(0, static_cast<int>(it - lines_.begin()) - 1);
}

int LineStore::maxWidth() const {
  // The flag is cleared only by replace or dropHead, when they remove a line at least as wide as
  // the known maximum.
  if (!maxKnown_) {
    maxWidth_ = 0;
    for (const Line& l : lines_) maxWidth_ = std::max(maxWidth_, l.width);
    maxKnown_ = true;
  }
  return maxWidth_;
}

std::string LineStore::text(std::size_t from, std::size_t to) const {
  std::string out;
  to = std::min(to, length_);
  if (from >= to) return out;
  out.reserve(to - from);
  for (int i = lineOf(from), last = lineOf(to); i <= last; ++i) {
    const std::size_t start = lineStart(i);
    const std::string_view l = line(i);
    const std::size_t a = from > start ? from - start : 0;
    const std::size_t b = std::min(l.size(), to - start);
    if (a < b) out.append(l.substr(a, b - a));
    // The line feed ending this line stands at start + its length.
    const std::size_t feed = start + l.size();
    // A feed is added only between lines, since the last line has none, and only when it lies
    // inside [from, to).
    if (i + 1 < lineCount() && feed >= from && feed < to) out.push_back('\n');
  }
  return out;
}

LineStore::Change LineStore::replace(std::size_t from, std::size_t to, std::string_view text) {
  from = std::min(from, length_);
  // A reversed range becomes an insertion at from.
  to = std::clamp(to, from, length_);
  const int a = lineOf(from);
  const int b = lineOf(to);
  const std::size_t startA = lineStart(a);
  const std::size_t startB = lineStart(b);
  // joined is the head of line a before from, then the new text, then the tail of line b after to.
  // For lines "abc" and "def", replace(2, 5, "X\nY") joins "ab", "X\nY" and "ef" into "abX\nYef",
  // which splits into "abX" and "Yef".
  std::string joined(line(a).substr(0, from - startA));
  joined.append(text);
  joined.append(line(b).substr(std::min(to - startB, line(b).size())));

  std::vector<Line> made;
  std::size_t start = lines_[static_cast<std::size_t>(a)].start;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t nl = joined.find('\n', begin);
    const std::size_t end = nl == std::string::npos ? joined.size() : nl;
    made.push_back(makeLine(joined.substr(begin, end - begin), start));
    if (nl == std::string::npos) break;
    // Each later line starts one past the previous line's feed.
    start += end - begin + 1;
    begin = nl + 1;
  }

  const auto first = lines_.begin() + a;
  const auto last = lines_.begin() + b + 1;
  for (auto it = first; it != last; ++it) {
    // A removed line as wide as the maximum may have been the widest, so the maximum must be found
    // again. The new lines have already raised maxWidth_ through makeLine.
    if (it->width >= maxWidth_) maxKnown_ = false;
  }
  const std::size_t removedChars = to - from;
  auto after = lines_.erase(first, last);
  after = lines_.insert(after, std::make_move_iterator(made.begin()),
                        std::make_move_iterator(made.end()));
  after += static_cast<std::ptrdiff_t>(made.size());
  // Later lines keep their text and width and only shift their starts. Unsigned arithmetic wraps
  // and comes back, so a shrinking edit shifts them down correctly.
  for (; after != lines_.end(); ++after) after->start = after->start + text.size() - removedChars;
  length_ = length_ + text.size() - removedChars;
  // The scan here leaves maxWidth_ exact by the time the call returns.
  if (!maxKnown_) maxWidth();
  // An edit inside one line without feeds gives {a, 1, 1}.
  return {a, b - a + 1, static_cast<int>(made.size())};
}

int LineStore::dropHead(std::size_t n) {
  n = std::min(n, length_);
  if (n == 0) return 0;
  base_ += n;
  length_ -= n;
  int whole = 0;
  // A line goes whole once the next line starts at or before the new base_, which means its text
  // and its feed were both dropped. The size check always leaves one line. For "abc\ndef",
  // dropHead(4) pops "abc" and returns 1.
  while (lines_.size() > 1 && lines_[1].start <= base_) {
    if (lines_.front().width >= maxWidth_) maxKnown_ = false;
    lines_.pop_front();
    ++whole;
  }
  Line& front = lines_.front();
  // A partly dropped front line keeps the rest of its text, measured again and starting at base_.
  // For "abc\ndef", dropHead(2) leaves "c" as the first line and returns 0.
  if (front.start < base_) {
    if (front.width >= maxWidth_) maxKnown_ = false;
    std::string rest = front.text.substr(std::min(front.text.size(), base_ - front.start));
    front = makeLine(std::move(rest), base_);
  }
  return whole;
}

void LineStore::remeasure() {
  maxWidth_ = 0;
  // makeLine raises maxWidth_ from 0 again for every line, so the maximum is exact afterwards.
  for (Line& l : lines_) l = makeLine(std::move(l.text), l.start);
  maxKnown_ = true;
}

}  // namespace kestrava::ui
