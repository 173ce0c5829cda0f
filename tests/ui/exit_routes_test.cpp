// Every way out of the program while a log records: the log and its times file are complete.
// Each case runs the program in a child process on the Qt platform (offscreen), with the real
// windows, a log open and the test serial component delivering a chunk every 2 ms; then it
// leaves by one route. The log must hold whole chunks only, in order, every chunk delivered
// before the end among them, and the times file a line for each.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <csignal>
#include <functional>
#include <sstream>
#include <thread>

#include "link/form1.h"
#include "link/status.h"
#include "shell/app.h"
#include "shell/form3.h"
#include "support/temp_dir.h"
#include "ui/end_on_signals.h"
#include "ui/testing/qt_program.h"
#include "ui_test_support.h"

namespace kestrava {
namespace {

using testing::TempDir;
using ui::testing::action;
using ui::testing::clickBox;
using ui::testing::ModalAnswers;
using ui::testing::QtProgram;
using ui::testing::topLevel;

constexpr std::uint32_t kChunksBeforeTheEnd = 50;
constexpr int kLineErrorCode = 1002;  // "CTS Timeout": the line error box

std::string chunk(std::uint32_t n) {
  return "chunk " + std::to_string(n) + "\r";
}

void closeByFrame(QWidget* window) {
  QCloseEvent close;
  QApplication::sendEvent(window->windowHandle(), &close);
}

struct Route {
  const char* name;
  // Runs in the child once kChunksBeforeTheEnd chunks are in; null when a signal ends it.
  std::function<void(QtProgram&)> leave;
  int signal = 0;        // sent by the test once that many chunks are in
  bool boxOpen = false;  // the line error box is open (and left open) when the signal comes
  int exitStatus = 0;
};

void PrintTo(const Route& r, std::ostream* os) {
  *os << r.name;
}

// The program as main() runs it, recording into `path`. Writes the number of each chunk
// delivered to `progress`. Returns main()'s exit status.
int runProgram(const Route& route, const std::string& path, int progress) {
  int argc = 1;
  char name[] = "exit_routes_tests";
  char* argv[] = {name, nullptr};
  QApplication qt(argc, argv);
  int code = 0;
  {
    QtProgram p;
    const ui::EndOnSignals endOnSignals(p.app);
    p.show(&App::form3);
    Form1& f = p.show(&App::form1);
    {
      ModalAnswers answers;
      answers.then(ui::testing::chooseFile(QString::fromStdString(path)));
      action(topLevel("Form1"), "MOpenLog")->trigger();
    }
    if (f.LogFileNo == 0) return 100;
    p.app.dispatch([&] { (void)p.port->setPortOpen(true); });

    std::uint32_t delivered = 0;
    QTimer feed;
    QObject::connect(&feed, &QTimer::timeout, [&] {
      if (p.app.ended() || !p.port->PortOpen()) return;
      p.port->receive(chunk(++delivered));
      if (route.boxOpen && delivered == kChunksBeforeTheEnd && !QApplication::activeModalWidget())
        _exit(102);  // the box was to be open when the signal comes
      if (write(progress, &delivered, sizeof delivered) != sizeof delivered) _exit(101);
      // The box runs its own event loop, where this timer (Qt fires no timer inside its own
      // tick) would stop: it is opened from a tick of its own.
      if (delivered == 20 && route.boxOpen) {
        QTimer::singleShot(0, [&] { p.port->raiseEvent(kLineErrorCode); });
      }
      if (delivered == kChunksBeforeTheEnd && route.leave) {
        QTimer::singleShot(0, [&] { route.leave(p); });
      }
    });
    feed.start(2);
    code = p.app.ended() ? 0 : QApplication::exec();
    feed.stop();
    code = endOnSignals.exitCode(code);
  }
  return code;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> all;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) all.push_back(line);
  return all;
}

class ExitRoutes : public ::testing::TestWithParam<Route> {};

TEST_P(ExitRoutes, TheLogAndItsTimesAreComplete) {
  const Route& route = GetParam();
  TempDir dir;
  const std::string path = dir.file("visit.LOG");
  int progress[2];
  ASSERT_EQ(pipe(progress), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(progress[0]);
    _exit(runProgram(route, path, progress[1]));
  }
  close(progress[1]);
  std::uint32_t delivered = 0;
  bool signalled = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      FAIL() << "the program did not end";
    }
    pollfd p{progress[0], POLLIN, 0};
    if (poll(&p, 1, 10) > 0) {
      std::uint32_t n = 0;
      if (read(progress[0], &n, sizeof n) == sizeof n) delivered = n;
    }
    if (route.signal && !signalled && delivered >= kChunksBeforeTheEnd) {
      kill(child, route.signal);
      signalled = true;
    }
  }
  for (std::uint32_t n = 0; read(progress[0], &n, sizeof n) == sizeof n;) delivered = n;
  close(progress[0]);

  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), route.exitStatus);
  ASSERT_GE(delivered, kChunksBeforeTheEnd);

  // Whole chunks in order, each delivered chunk among them.
  const std::string log = TempDir::read(path);
  std::string expected;
  std::vector<std::uint64_t> starts;
  for (std::uint32_t n = 1; expected.size() < log.size(); ++n) {
    starts.push_back(expected.size());
    expected += chunk(n) + "\n";
  }
  EXPECT_EQ(log, expected);
  EXPECT_GE(starts.size(), delivered);
  const std::vector<std::string> times = lines(TempDir::read(path + ".times"));
  ASSERT_EQ(times.size(), starts.size()) << "a line for every chunk in the log";
  for (std::size_t i = 0; i < times.size(); ++i) {
    EXPECT_EQ(times[i].substr(0, times[i].find(' ')), std::to_string(starts[i])) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayOut, ExitRoutes,
    ::testing::Values(
        Route{"FileExit", [](QtProgram&) { action(topLevel("Form1"), "MFileExit")->trigger(); }},
        Route{"TerminalWindowClosed", [](QtProgram&) { closeByFrame(topLevel("Form1")); }},
        Route{"MenuWindowClosed", [](QtProgram&) { closeByFrame(topLevel("Form3")); }},
        Route{"LineErrorCancelThenExit",
              [](QtProgram& p) {
                ModalAnswers answers;
                answers.then(clickBox(QMessageBox::Cancel));
                p.port->raiseEvent(kLineErrorCode);
                action(topLevel("Form1"), "MFileExit")->trigger();
              }},
        Route{"Sigterm", nullptr, SIGTERM, false, 128 + SIGTERM},
        Route{"Sigint", nullptr, SIGINT, false, 128 + SIGINT},
        Route{"Sighup", nullptr, SIGHUP, false, 128 + SIGHUP},
        Route{"SigtermWithTheLineErrorBoxOpen", nullptr, SIGTERM, true, 128 + SIGTERM}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrava
