#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kestrava::ui {

// kestrava's command line, answered before Qt starts (so --help needs no display):
//
//   kestrava [--help] [--version] [Qt's own options such as -platform NAME]
//
// Empty when the program should start; otherwise the exit status after the answer was written
// (0 for --help and --version, 64 for an option it does not know, 1 when there is no display to
// show the windows on). `environment` reads a variable (null when it is not set).
using Environment = std::function<const char*(const char* name)>;
std::optional<int> answerCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                     std::ostream& err, const Environment& environment);

// What main() calls first, before Qt starts: the command line answered from the process's own
// arguments, environment and standard streams. When the program is to start, Qt's abort for a
// display that cannot be reached (DISPLAY names no running server) becomes one line and exit
// status 1.
std::optional<int> answerCommandLine(int argc, char** argv);

// What main() calls once Qt has reached the display: Qt's messages about its platform, held
// back until then, are written as they came, and go straight out from now on.
void displayReached();

}  // namespace kestrava::ui
