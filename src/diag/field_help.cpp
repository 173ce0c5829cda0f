/*
 * Gives each reading field, each lamp, and the text boxes of the terminal and replay windows a
 * name and a tooltip through describe(). The `live` flag picks one of two texts for each field,
 * since the replay window shows the same fields without exchanging anything with the controller.
 * The floor, bbt and stops texts in replay mode say where the field is filled instead. Lamps get
 * one text with an added replay note.
 */
#include "diag/field_help.h"

#include <string>

namespace kestrava::diag {
namespace {

// The replay window shows what a replayed log holds; some fields only the terminal fills.
std::string where(bool live, const char* liveText, const char* replayText) {
  // Both texts are C strings; the one chosen is returned as a std::string.
  return live ? liveText : replayText;
}

}  // namespace

void describeReadings(const ReadingFields& f, bool live) {
  f.velocity.describe(
      "Velocity, feet per minute",
      where(live,
            "Velocity in feet per minute, as the controller answers \"vel\" (\"  0\": the "
            "car stands)",
            "Velocity in feet per minute, from the log being replayed (\"  0\": the car "
            "stands)"));
  // In the live text, each new stop count leads to a "bbt" request, which is why the bbt field's
  // text says it is asked for at every stop.
  f.stops.describe(
      "Stop count",
      where(live,
            "Stops counted: each time the velocity falls to 0. Each new count asks the "
            "controller for \"bbt\"",
            "Stops counted in the log being replayed: each time the velocity falls to 0"));
  f.bbt.describe("bbt reading, 5 characters",
                 where(live, "The controller's \"bbt\" reading, asked for at every stop",
                       "The controller's \"bbt\" reading; only the terminal window fills it"));
  // Both texts give the same range, B and 1 to 6. Only the live text explains the scc mapping,
  // because only the terminal sends it.
  f.floor.describe("Floor for DOB: B or 1-6",
                   where(live,
                         "Floor for DOB: B or 1 to 6. DOB sends scc1 for B, scc2 for 1 and "
                         "so on up to scc7 for 6",
                         "Floor for DOB: B or 1 to 6; used in the terminal window"));
  f.notes.describe("Notes field, free text",
                   "A field of your own for a note: nothing is sent from it or read from it");
}

void describeLamps(form::Label& poll, form::Label& receive, form::Label& transmit, bool live) {
  // In live mode the suffix is empty, so the lamp tooltips are left as they are. In replay mode
  // every lamp gets the note that it stays grey.
  const std::string replay = live ? "" : " (the replay sends and receives nothing: it stays grey)";
  poll.describe("Poll lamp",
                "Poll lamp: dark green from \"pmi 1\" until the next frame is decoded" + replay);
  receive.describe("Receive lamp",
                   "Receive lamp: dark red when text arrives from the controller" + replay);
  transmit.describe("Transmit lamp",
                    "Transmit lamp: green when a poll, a command or a typed key is sent" + replay);
}

void describeFaultAndStress(form::TextBox& flt0, form::TextBox& stress) {
  // These fields belong to the terminal window only, so there is no `live` choice here.
  flt0.describe("Fault reading (flt0), as the controller sends it",
                "The controller's answer to \"flt0\", its fault, asked for after every \"bbt\" "
                "reading");
  stress.describe("Stress test number: sent as scc followed by it",
                  "Stress test: \"stress\" sends scc followed by this text, then scc1, in turn "
                  "every 8 seconds (5 sends scc5, the call to floor 4)");
}

// This field belongs to the replay window only.
void describeReplayInterval(form::TextBox& interval) {
  interval.describe("Replay interval, milliseconds per line",
                    "Milliseconds between replayed lines, set by the speed buttons and the bar "
                    "below");
}

}  // namespace kestrava::diag
