#pragma once

#include <ostream>

#include "decode/arguments.h"

namespace kestrava::decode {

// Decodes the log as asked, in one pass. Results go to `out` (the CSV for "-" and the summary),
// complaints to `err`, one line each. Every output file is written beside its place and put
// there only when the whole run succeeds, so a failed run leaves existing files as they were.
// Returns the exit status.
int runDecode(const DecodeOptions& options, std::ostream& out, std::ostream& err);

// The whole program: the arguments (without the program name), --help and --version, and the
// run. Returns the exit status.
int decodeMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kestrava::decode
