/*
 * A fake port list for tests: ports are plugged in and pulled by device name, and every read of
 * the list is counted as a poll.
 */
#include "link/testing/test_port_list.h"

#include <algorithm>

namespace kestrava::link::testing {

// A device already in the list is replaced in place and keeps its position; a new device goes to
// the end.
void TestPortList::plug(PortInfo port) {
  for (PortInfo& p : ports_) {
    if (p.device == port.device) {
      p = std::move(port);
      return;
    }
  }
  ports_.push_back(std::move(port));
}

void TestPortList::pull(const std::string& device) {
  ports_.erase(std::remove_if(ports_.begin(), ports_.end(),
                              [&](const PortInfo& p) { return p.device == device; }),
               ports_.end());
}

bool TestPortList::has(const std::string& device) const {
  return std::any_of(ports_.begin(), ports_.end(),
                     [&](const PortInfo& p) { return p.device == device; });
}

// Each call counts one poll and returns a copy of the list.
std::vector<PortInfo> TestPortList::ports() {
  ++polls_;
  return ports_;
}

}  // namespace kestrava::link::testing
