// Kestrava as bench/peers runs it beside the other serial terminals: the terminal window shown,
// the port that KESTRAVA_COM1 names opened from the menu, a log opened from the File menu (its
// times file beside it), until SIGTERM.
//
//   kestrava_serve LOG

#include <signal.h>

#include <QApplication>
#include <QSocketNotifier>
#include <cstdio>

#include <unistd.h>

#include "bench_program.h"

using namespace kestrava;

namespace {
int signalPipe[2];
void onTerm(int) {
  (void)!write(signalPipe[1], "x", 1);
}
}  // namespace

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: kestrava_serve LOG\n");
    return 2;
  }
  if (pipe(signalPipe) != 0) return 1;
  signal(SIGTERM, onTerm);
  QSocketNotifier stop(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&stop, &QSocketNotifier::activated, &qt, &QApplication::quit);
  bench::RealLineProgram<> program;
  program.openLog(argv[1]);
  QApplication::exec();
  return 0;
}
