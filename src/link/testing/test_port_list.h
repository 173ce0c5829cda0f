#pragma once

#include <string>
#include <vector>

#include "link/port_list.h"

namespace kestrava::link::testing {

// The ports of the tests: adapters are plugged in and pulled when the test says; every look
// at the list is counted.
class TestPortList : public PortList {
 public:
  // A port appears (or, for a device already there, is described anew).
  void plug(PortInfo port);
  // The port of `device` goes away.
  void pull(const std::string& device);
  bool has(const std::string& device) const;
  int polls() const { return polls_; }

  std::vector<PortInfo> ports() override;

 private:
  std::vector<PortInfo> ports_;
  int polls_ = 0;
};

}  // namespace kestrava::link::testing
