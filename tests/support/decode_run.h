#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "decode/decode_run.h"

namespace kestrava::testing {

// kestrava-decode run in the test's process, as the program runs it.
struct DecodeResult {
  int status = -1;
  std::string out;
  std::string err;
};

inline DecodeResult decodeLog(const std::vector<std::string>& args) {
  DecodeResult r;
  std::string error;
  const auto options = decode::parseArguments(args, error);
  if (!options) {
    r.status = decode::kBadArguments;
    r.err = error;
    return r;
  }
  std::ostringstream out, err;
  r.status = decode::runDecode(*options, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// The CSV's rows without their line ends; the header row first.
inline std::vector<std::string> csvRows(const std::string& csv) {
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < csv.size();) {
    const std::size_t end = csv.find("\r\n", at);
    rows.push_back(csv.substr(at, end - at));
    at = end == std::string::npos ? csv.size() : end + 2;
  }
  return rows;
}

// The fields of a CSV row in which no field is quoted.
inline std::vector<std::string> csvFields(const std::string& row) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  while (true) {
    const std::size_t comma = row.find(',', at);
    fields.push_back(row.substr(at, comma - at));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return fields;
}

}  // namespace kestrava::testing
