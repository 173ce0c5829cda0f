#pragma once

#include <vector>

namespace kestrava::link {

// What a serial driver tells of its line at one look: the modem lines' states and, where the
// driver keeps them, its counters of line changes and receive errors since the port opened.
struct LineLook {
  bool cts = false, dsr = false, cd = false, ring = false;
  bool counted = false;  // the counters below are the driver's (not all drivers keep them)
  int ctsChanges = 0, dsrChanges = 0, cdChanges = 0, rings = 0;
  int breaks = 0, framing = 0, parity = 0, overruns = 0, bufferOverruns = 0;
};

// The comm events between two looks at a line, in the order they are raised. A modem line that
// changed and changed back between the looks is caught by the driver's change counter; without
// counters only a state that differs is seen. Errors are counted only by drivers that count.
std::vector<int> lineEvents(const LineLook& before, const LineLook& now);

}  // namespace kestrava::link
