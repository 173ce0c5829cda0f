#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "decode/decode_run.h"
#include "support/temp_dir.h"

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

#ifdef KESTRAVA_DECODE_PATH
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// The kestrava-decode program itself run with `args`, its environment the test's with `env`
// ("NAME=value") added; its standard output and error gathered whole. A program that cannot be
// started exits 127.
inline DecodeResult runDecoder(const std::vector<std::string>& args,
                               const std::vector<std::string>& env = {}) {
  TempDir streams;
  const std::string outName = streams.file("out"), errName = streams.file("err");
  const pid_t child = fork();
  if (child == 0) {
    const int out = open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(err, 2);
    for (const std::string& assignment : env) putenv(const_cast<char*>(assignment.c_str()));
    std::vector<char*> argv{const_cast<char*>(KESTRAVA_DECODE_PATH)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  DecodeResult r;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = TempDir::read(outName);
  r.err = TempDir::read(errName);
  return r;
}
#endif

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
