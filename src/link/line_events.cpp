#include "link/line_events.h"

#include "link/comm_control.h"

namespace kestrava::link {

std::vector<int> lineEvents(const LineLook& before, const LineLook& now) {
  const bool counted = before.counted && now.counted;
  // A line changed: its counter moved, or (counted or not) its state differs.
  auto changed = [counted](bool was, bool is, int changesBefore, int changesNow) {
    return was != is || (counted && changesBefore != changesNow);
  };
  std::vector<int> events;
  if (changed(before.cts, now.cts, before.ctsChanges, now.ctsChanges)) {
    events.push_back(comm::kEvCts);
  }
  if (changed(before.dsr, now.dsr, before.dsrChanges, now.dsrChanges)) {
    events.push_back(comm::kEvDsr);
  }
  if (changed(before.cd, now.cd, before.cdChanges, now.cdChanges)) events.push_back(comm::kEvCd);
  // The ring line is told when it rings: it came on, or the driver counted a ring meanwhile.
  if ((now.ring && !before.ring) || (counted && before.rings != now.rings)) {
    events.push_back(comm::kEvRing);
  }
  if (!counted) return events;
  if (now.breaks != before.breaks) events.push_back(comm::kEventBreak);
  if (now.framing != before.framing) events.push_back(comm::kEventFrame);
  if (now.parity != before.parity) events.push_back(comm::kEventRxParity);
  if (now.overruns != before.overruns) events.push_back(comm::kEventOverrun);
  if (now.bufferOverruns != before.bufferOverruns) events.push_back(comm::kEventRxOver);
  return events;
}

}  // namespace kestrava::link
