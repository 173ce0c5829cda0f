#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "runtime/status_strip.h"

namespace kestrava::link {

class CommControl;

// What the terminal window's status strip says about the serial link: the port as chosen and
// its line settings; "Open", "Closed" or "Device gone"; "No reply" when the port is open in poll
// mode and nothing has arrived for 10 seconds; and in poll mode the age of the last complete
// frame and how many frames were decoded and cut short in the last minute.
//
// It is told of events as they happen and reads the port's choice and state when asked. Ages
// are worked out when the text is asked for, so it keeps no timer: the view asks again after
// msUntilChange, and only while it is shown.
class LinkStatus : public form::StatusStrip {
 public:
  static constexpr std::int64_t kNoReplyMs = 10'000;
  static constexpr std::int64_t kCountWindowMs = 60'000;

  explicit LinkStatus(const CommControl& port) : port_(port) {}

  // The port was opened, closed, or given another port, device or settings, by any route.
  void portChanged(std::int64_t nowMs);
  // The device went away under the open port (the component has closed it).
  void deviceGone();
  void pollMode(bool on, std::int64_t nowMs);
  // A received chunk, `chars` characters after the terminal's filtering, joined the frame
  // window.
  void received(std::size_t chars, std::int64_t nowMs);
  // A frame was decoded from a header `charsFromHeader` characters before the end of the
  // frame window; `complete` when the whole frame was there. Decoding the same header again
  // counts once (a frame decoded cut and then complete counts as complete).
  void frameDecoded(std::size_t charsFromHeader, bool complete, std::int64_t nowMs);

  std::vector<std::string> sections(std::int64_t nowMs) const override;
  std::int64_t msUntilChange(std::int64_t nowMs) const override;
  // The sections as one line, joined by " | ".
  std::string text(std::int64_t nowMs) const;
  bool noReply(std::int64_t nowMs) const;

 private:
  struct Frame {
    std::int64_t atMs;
    std::uint64_t start;  // where its header lies in all the text received
    bool complete;
  };
  int framesInWindow(bool complete, std::int64_t nowMs) const;
  std::string chosenPort() const;

  const CommControl& port_;
  bool open_ = false;  // as last told
  bool gone_ = false;
  std::string chosen_;  // the port as last told
  bool polling_ = false;
  std::int64_t quietSinceMs_ = 0;  // the latest of: opened, poll mode on, a chunk received
  std::uint64_t receivedChars_ = 0;
  std::deque<Frame> frames_;  // those of the last minute, and always the latest
  std::optional<std::int64_t> lastCompleteMs_;
};

}  // namespace kestrava::link
