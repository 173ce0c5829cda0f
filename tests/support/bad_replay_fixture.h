#pragma once

#include <string>

#include "support/replay_fixture.h"

namespace kestrava::testing {

// The replay window paused, stepping through a file that is not a good log.
class BadReplayFixture : public ReplayFixture {
 protected:
  void SetUp() override {
    ReplayFixture::SetUp();
    pause();
  }
  void openToPlay(const std::string& path) {
    open(path);
    ASSERT_TRUE(r->Command1.enabled());
  }
  int playToTheEnd(int maxSteps) {
    int steps = 0;
    while (r->Command1.enabled() && steps < maxSteps) {
      step();
      ++steps;
    }
    return steps;
  }
};

}  // namespace kestrava::testing
