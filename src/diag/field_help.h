#pragma once

#include "runtime/controls.h"

namespace kestrava::diag {

// What the unlabelled fields and the lamps under the signal grid are, in words for someone new
// to the windows: each gets a name that says its unit or form, and a tooltip. The terminal
// window (`live`) fills them from the controller's answers; the replay window shows the same
// fields, some of which only the user types into there.
struct ReadingFields {
  form::TextBox& velocity;  // txtvel
  form::TextBox& stops;     // Text2
  form::TextBox& bbt;       // txtbbt
  form::TextBox& floor;     // txtpos
  form::TextBox& notes;     // txtdpc
};
void describeReadings(const ReadingFields& fields, bool live);

void describeLamps(form::Label& poll, form::Label& receive, form::Label& transmit, bool live);

// The terminal window's own: the "flt0" reading and the stress test's number.
void describeFaultAndStress(form::TextBox& flt0, form::TextBox& stress);

// The replay window's own: its tick interval.
void describeReplayInterval(form::TextBox& interval);

}  // namespace kestrava::diag
