// kestrava and kestrava-sim as a shell runs them: --help and --version answer without a display,
// a command line they do not understand is refused with exit status 64, and kestrava without a
// display says what is missing in one line instead of aborting.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `command` through the shell with no display, Qt platform or Wayland in its environment
// unless `environment` sets one.
Ran run(const std::string& program, const std::string& args, const std::string& environment = "") {
  char errName[] = "/tmp/kestrava-cli-err-XXXXXX";
  const int errFd = mkstemp(errName);
  close(errFd);
  // A program that starts when it should have refused is stopped after 10 seconds.
  const std::string command = "timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                              environment + " '" + program + "' " + args + " 2>" + errName;
  Ran r;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    r.out.append(buffer, n);
  const int wait = pclose(pipe);
  r.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait);
  if (FILE* err = std::fopen(errName, "r")) {
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, err)) > 0;)
      r.err.append(buffer, n);
    std::fclose(err);
  }
  std::remove(errName);
  return r;
}

int lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

struct Program {
  const char* name;
  const char* path;
};

void PrintTo(const Program& p, std::ostream* os) {
  *os << p.name;
}

class BothPrograms : public ::testing::TestWithParam<Program> {};

TEST_P(BothPrograms, HelpShowsTheUsageOnStandardOutput) {
  for (const char* option : {"--help", "-h"}) {
    const Ran r = run(GetParam().path, option);
    EXPECT_EQ(r.status, 0) << option << r.err;
    EXPECT_EQ(r.out.rfind(std::string("usage: ") + GetParam().name + " ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("--version"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
  }
}

TEST_P(BothPrograms, VersionIsTheProjectVersion) {
  const Ran r = run(GetParam().path, "--version");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, std::string(GetParam().name) + " " + KESTRAVA_VERSION + "\n");
  EXPECT_EQ(r.err, "");
}

TEST_P(BothPrograms, AnUnknownOptionIsRefusedWithTheUsage) {
  for (const char* args : {"--bogus", "--help=yes", "stray", "--bogus --version"}) {
    const Ran r = run(GetParam().path, args);
    EXPECT_EQ(r.status, 64) << args;
    EXPECT_EQ(r.out, "") << args;
    EXPECT_EQ(r.err.rfind(std::string(GetParam().name) + ": unknown ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(std::string("usage: ") + GetParam().name), std::string::npos) << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, BothPrograms,
                         ::testing::Values(Program{"kestrava", KESTRAVA_PATH},
                                           Program{"kestrava-sim", KESTRAVA_SIM_PATH}),
                         [](const auto& info) {
                           return std::string(info.param.name) == "kestrava" ? "Kestrava"
                                                                             : "Simulator";
                         });

// Without any display the program says so in one line, with the way to start it anyway.
TEST(KestravaDisplay, NoDisplayIsOneLineAndExitOne) {
  const Ran r = run(KESTRAVA_PATH, "");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(lines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("DISPLAY"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("xvfb-run kestrava"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

// A display named that no server answers: the same advice, and an exit instead of an abort.
TEST(KestravaDisplay, ADisplayThatIsNotThereEndsWithExitOne) {
  const Ran r = run(KESTRAVA_PATH, "", "DISPLAY=:93");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(lines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find("kestrava: cannot open the display"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("xvfb-run kestrava"), std::string::npos) << r.err;
}

// Qt's own options still reach Qt: with -platform naming one, no display is needed.
TEST(KestravaDisplay, QtsOwnPlatformOptionNeedsNoDisplay) {
  const Ran r = run(KESTRAVA_PATH, "-platform nosuchplatform");
  EXPECT_EQ(r.err.find("no display"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("cannot open the display"), std::string::npos)
      << "Qt tried the platform named: " << r.err;
  EXPECT_EQ(r.status, 1);
}

TEST(SimulatorOptions, RefusesABaudOrSeedOutOfRange) {
  struct Case {
    const char* args;
    const char* says;
  };
  for (const Case& c :
       {Case{"--baud 0", "--baud '0' is not a number from 1 to 4000000"},
        Case{"--baud -1200", "--baud '-1200' is not a number"},
        Case{"--baud fast", "--baud 'fast' is not a number"},
        Case{"--baud 9600x", "--baud '9600x' is not a number"},
        Case{"--baud ''", "--baud '' is not a number"},
        Case{"--baud 4000001", "--baud '4000001' is not a number"},
        Case{"--seed -1", "--seed '-1' is not a number from 0 to 4294967295"},
        Case{"--seed 4294967296", "--seed '4294967296' is not a number"},
        Case{"--seed 1e3", "--seed '1e3' is not a number"}, Case{"--seed", "--seed needs a value"},
        Case{"--link", "--link needs a value"}}) {
    const Ran r = run(KESTRAVA_SIM_PATH, c.args);
    EXPECT_EQ(r.status, 64) << c.args;
    EXPECT_EQ(r.err.rfind(std::string("kestrava-sim: ") + c.says, 0), 0u)
        << c.args << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.args << ": it did not start";
  }
}

}  // namespace
