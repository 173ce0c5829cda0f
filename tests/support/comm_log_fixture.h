#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/harness.h"
#include "support/temp_dir.h"

namespace kestrava::testing {

// The terminal window with a folder for its log, and the two things a log test does: pick a
// file in the dialog and receive a chunk.
class CommLog : public ::testing::Test {
 protected:
  Harness h;
  Form1& f = h.form1();
  TempDir dir;
  void openLog(const std::string& path) {
    h.platform.answerDialog(chose(path));
    h.run([&] { f.MOpenLog.click(); });
  }
  void receive(const std::string& chunk) {
    h.run([&] {
      std::string c = chunk;
      f.AppendToTerm(f.Term, c);
    });
  }
};

}  // namespace kestrava::testing
