#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "link/comm_control.h"
#include "link/line_events.h"

namespace kestrava::link {
namespace {

struct Case {
  const char* name;
  bool counted;                           // both looks carry the driver's counters
  bool ringing;                           // the ring line was on at the first look
  std::function<void(LineLook&)> change;  // what happened on the line between the looks
  std::vector<int> events;
};

class LineEventsTest : public ::testing::TestWithParam<Case> {};

TEST_P(LineEventsTest, TellsWhatHappenedBetweenTwoLooks) {
  const Case& c = GetParam();
  LineLook before;
  before.counted = c.counted;
  before.cts = true;  // a line that is on at the first look
  before.ctsChanges = 3;
  before.breaks = 7;
  before.ring = c.ringing;
  LineLook now = before;
  c.change(now);
  EXPECT_EQ(lineEvents(before, now), c.events);
}

const Case kCases[] = {
    {"Quiet", true, false, [](LineLook&) {}, {}},
    {"CtsDropped", false, false, [](LineLook& l) { l.cts = false; }, {comm::kEvCts}},
    {"CtsDroppedAndCounted",
     true,
     false,
     [](LineLook& l) { l.cts = false, ++l.ctsChanges; },
     {comm::kEvCts}},
    // A pulse shorter than the time between two looks: the state is as it was, the counter moved.
    {"CtsPulseBetweenLooks", true, false, [](LineLook& l) { l.ctsChanges += 2; }, {comm::kEvCts}},
    {"CtsPulseUnseenWithoutCounters", false, false, [](LineLook& l) { l.ctsChanges += 2; }, {}},
    {"DsrAndCdCameOn",
     false,
     false,
     [](LineLook& l) { l.dsr = l.cd = true; },
     {comm::kEvDsr, comm::kEvCd}},
    {"RingCameOn", false, false, [](LineLook& l) { l.ring = true; }, {comm::kEvRing}},
    {"RingWentOffIsNotARing", false, true, [](LineLook& l) { l.ring = false; }, {}},
    {"RingCountedBetweenLooks", true, false, [](LineLook& l) { ++l.rings; }, {comm::kEvRing}},
    {"Break", true, false, [](LineLook& l) { ++l.breaks; }, {comm::kEventBreak}},
    {"EveryErrorAtOnceInOrder",
     true,
     false,
     [](LineLook& l) {
       ++l.bufferOverruns, ++l.overruns, ++l.parity, ++l.framing, ++l.breaks, ++l.dsrChanges;
     },
     {comm::kEvDsr, comm::kEventBreak, comm::kEventFrame, comm::kEventRxParity, comm::kEventOverrun,
      comm::kEventRxOver}},
    // Without the driver's counters there are no error figures to compare.
    {"ErrorsUnknownWithoutCounters", false, false, [](LineLook& l) { l.framing += 4; }, {}},
};

INSTANTIATE_TEST_SUITE_P(Lines, LineEventsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrava::link
