/*
 * Builds the serial link's status strip from two sources. Events reported by the port's owner
 * update the open and gone flags, the start of the current quiet spell and a deque of recent
 * frames. The port's choice and open state are read afresh each time sections() is called. Every
 * event that can alter the text fires changed, and msUntilChange gives the next moment an age, a
 * count or the no-reply deadline alters the text on its own.
 */
#include "link/link_status.h"

#include <algorithm>

#include "link/comm_control.h"
#include "link/serial_settings.h"

namespace kestrava::link {
namespace {

constexpr std::int64_t kSecondMs = 1000;
constexpr std::int64_t kMinuteMs = 60 * kSecondMs;
constexpr std::int64_t kHourMs = 60 * kMinuteMs;

// An age as a person reads it: seconds for the first minute, then minutes, then hours.
std::string age(std::int64_t ms) {
  // Each unit truncates: 59,999 ms reads "59 s", 119,999 ms reads "1 min" and 7,200,000 ms reads
  // "2 h".
  if (ms < kMinuteMs) return std::to_string(ms / kSecondMs) + " s";
  if (ms < kHourMs) return std::to_string(ms / kMinuteMs) + " min";
  return std::to_string(ms / kHourMs) + " h";
}

// Milliseconds until age(ms) reads differently.
std::int64_t untilAgeChanges(std::int64_t ms) {
  const std::int64_t unit = ms < kMinuteMs ? kSecondMs : ms < kHourMs ? kMinuteMs : kHourMs;
  // This is the time left to the next whole unit. 59,500 ms gives 500, and 61,000 ms gives 59,000,
  // the moment "1 min" turns into "2 min".
  return unit - ms % unit;
}

}  // namespace

std::string LinkStatus::chosenPort() const {
  return portLabel(port_.CommPort(), port_.Device());
}

void LinkStatus::portChanged(std::int64_t nowMs) {
  const bool open = port_.PortOpen();
  // Only a fresh open restarts the quiet spell, so "No reply" counts from the moment of opening; a
  // fresh open also clears a gone device.
  if (open && !open_) {
    quietSinceMs_ = nowMs;
    gone_ = false;
  }
  std::string chosen = chosenPort();
  if (chosen != chosen_) gone_ = false;  // another device is chosen: the gone one no longer is
  chosen_ = std::move(chosen);
  open_ = open;
  changed.fire();
}

void LinkStatus::deviceGone() {
  gone_ = true;
  open_ = false;
  changed.fire();
}

void LinkStatus::pollMode(bool on, std::int64_t nowMs) {
  if (on == polling_) return;
  polling_ = on;
  if (on) quietSinceMs_ = nowMs;
  changed.fire();
}

void LinkStatus::received(std::size_t chars, std::int64_t nowMs) {
  // This is read before the quiet spell restarts, because only leaving "No reply" changes the
  // text; other chunks fire nothing.
  const bool wasSilent = noReply(nowMs);
  receivedChars_ += chars;
  quietSinceMs_ = nowMs;
  if (wasSilent) changed.fire();
}

void LinkStatus::frameDecoded(std::size_t charsFromHeader, bool complete, std::int64_t nowMs) {
  // The header's place in all text received, clamped at 0 so the unsigned subtraction cannot wrap.
  // With 500 received and a header 40 back, the start is 460; after 100 more characters it is told
  // as 140 back and still gives 460.
  const std::uint64_t start =
      receivedChars_ - std::min<std::uint64_t>(charsFromHeader, receivedChars_);
  if (!frames_.empty() && frames_.back().start == start) {
    Frame& again = frames_.back();
    if (!complete || again.complete) return;  // the same frame, nothing new about it
    again.complete = true;
    again.atMs = nowMs;
  } else {
    frames_.push_back({nowMs, start, complete});
  }
  if (complete) lastCompleteMs_ = nowMs;
  while (frames_.size() > 1 && nowMs - frames_.front().atMs >= kCountWindowMs) frames_.pop_front();
  changed.fire();
}

bool LinkStatus::noReply(std::int64_t nowMs) const {
  return polling_ && port_.PortOpen() && nowMs - quietSinceMs_ >= kNoReplyMs;
}

int LinkStatus::framesInWindow(bool complete, std::int64_t nowMs) const {
  return static_cast<int>(std::count_if(frames_.begin(), frames_.end(), [&](const Frame& f) {
    return f.complete == complete && nowMs - f.atMs < kCountWindowMs;
  }));
}

std::vector<std::string> LinkStatus::sections(std::int64_t nowMs) const {
  std::string chosen = chosenPort();
  if (port_.Device().empty()) chosen[0] = 'P';  // "Port 1 (/dev/ttyS0)"; a device as typed
  std::vector<std::string> out{chosen, port_.Settings()};
  // Gone shows only while the port is closed, so a reopen shows "Open" even before portChanged
  // clears the flag.
  const bool gone = gone_ && !port_.PortOpen();
  out.push_back(port_.PortOpen() ? "Open" : gone ? "Device gone" : "Closed");
  if (noReply(nowMs)) out.push_back("No reply");
  if (polling_) {
    out.push_back(lastCompleteMs_ ? "Last frame " + age(nowMs - *lastCompleteMs_) + " ago"
                                  : "No frame yet");
    const int decoded = framesInWindow(true, nowMs);
    out.push_back("Last minute: " + std::to_string(decoded) +
                  (decoded == 1 ? " frame" : " frames") + " decoded, " +
                  std::to_string(framesInWindow(false, nowMs)) + " cut");
  }
  return out;
}

std::int64_t LinkStatus::msUntilChange(std::int64_t nowMs) const {
  if (!polling_) return -1;
  std::int64_t next = -1;
  const auto sooner = [&next](std::int64_t ms) {
    if (ms > 0 && (next < 0 || ms < next)) next = ms;
  };
  if (lastCompleteMs_) sooner(untilAgeChanges(nowMs - *lastCompleteMs_));
  for (const Frame& f : frames_) sooner(f.atMs + kCountWindowMs - nowMs);
  // Before "No reply" shows, its deadline is when the quiet spell reaches kNoReplyMs. Once it
  // shows, only a chunk or an event ends it, and those fire changed.
  if (port_.PortOpen() && !noReply(nowMs)) sooner(quietSinceMs_ + kNoReplyMs - nowMs);
  return next;
}

std::string LinkStatus::text(std::int64_t nowMs) const {
  std::string line;
  for (const std::string& s : sections(nowMs)) {
    if (!line.empty()) line += " | ";
    line += s;
  }
  return line;
}

}  // namespace kestrava::link
