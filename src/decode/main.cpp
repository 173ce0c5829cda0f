// kestrava-decode: a communications log (with its times file, when there is one) as CSV, a
// summary and a timeline picture, for the office and for scripts.
//
//   kestrava-decode LOG [--csv FILE] [--summary] [--timeline FILE.png]

#include <iostream>

#include "decode/decode_run.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::string error;
  const auto options =
      kestrava::decode::parseArguments(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::cerr << "kestrava-decode: " << error << "\n" << kestrava::decode::kUsage;
    return kestrava::decode::kBadArguments;
  }
  return kestrava::decode::runDecode(*options, std::cout, std::cerr);
}
