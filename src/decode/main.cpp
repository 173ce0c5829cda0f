// kestrava-decode: a communications log (with its times file, when there is one) as CSV, a
// summary and a timeline picture, for the office and for scripts.
//
//   kestrava-decode LOG [--csv FILE] [--summary] [--timeline FILE] [--local]

#include <iostream>

#include "decode/decode_run.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return kestrava::decode::decodeMain(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                      std::cerr);
}
