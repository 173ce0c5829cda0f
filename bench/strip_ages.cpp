// Strip ages: what the terminal window's status strip costs each time its frame age moves on
// a second, the one change a polling session brings every second. The window polls, one frame
// is decoded, then the controller keeps answering and the clock moves a second at a time; each
// step the window takes a frame (which shows the new age) and paints it. Prints the CPU time
// per new age; asserts nothing.
//
//   strip_ages [ages]   (3000 by default)

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_support.h"
#include "link/form1.h"
#include "ui/status_strip.h"
#include "ui/testing/qt_program.h"
#include "ui/window_view.h"

using namespace kestrava;

using bench::cpuSeconds;

namespace {

// A poll answer with a whole frame: the header and eight lines of sixteen cells.
std::string pollAnswer() {
  std::string answer = "> PMII\r\nPMI #  = = = = = = = = = = = = = = = =\r\n";
  for (int line = 1; line <= 8; ++line) {
    std::string text = "PMI " + std::to_string(line) + "  0 1 0 0 1 1 0 1 0 1 0 0 0 1 0 1";
    answer += text + "\r\n";
  }
  return answer;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  const int ages = argc > 1 ? std::atoi(argv[1]) : 3000;
  ui::testing::QtProgram program;
  App& app = program.app;
  Form1* f = &program.show(&App::form1);
  ui::WindowView* view = program.views.viewOf(*f);
  auto* strip = view->findChild<ui::StatusStripView*>("statusStrip");
  app.dispatch([&] { (void)f->MSComm1.setPortOpen(true); });
  app.dispatch([&] { f->Command1.click(); });  // "pmi 1"
  app.dispatch([&] { program.port->receive(pollAnswer()); });
  QElapsedTimer waited;
  waited.start();
  while (!strip->text().contains("Last frame") && waited.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  }
  if (!strip->text().contains("Last frame")) {
    std::printf("no frame was decoded: %s\n", qPrintable(strip->text()));
    return 1;
  }
  QCoreApplication::processEvents();

  double frame = 0, paint = 0;
  for (int i = 0; i < ages; ++i) {
    // The controller answers, so the line is not quiet, and a new frame is decoded every
    // 50 seconds, so the age stays in seconds; the terminal and the lamp catch up.
    if (i % 50 == 49) {
      app.dispatch([&] { program.port->receive(pollAnswer()); });
      app.dispatch([&] { f->Form1_Timer1_Timer(); });  // the decode tick
    } else {
      app.dispatch([&] { program.port->receive("VEL =   0\r\n"); });
    }
    view->nextFrame();
    QCoreApplication::processEvents();
    program.platform.moveClockForward(1000);
    const double t0 = cpuSeconds();
    view->nextFrame();
    const double t1 = cpuSeconds();
    QCoreApplication::processEvents();  // the repaint the new age asked for
    const double t2 = cpuSeconds();
    frame += t1 - t0;
    paint += t2 - t1;
  }
  const double us = 1e6 / ages;
  std::printf("Strip ages, %d new ages, strip %d px wide (%s platform): \"%s\"\n", ages,
              strip->width(), qPrintable(QApplication::platformName()), qPrintable(strip->text()));
  std::printf("the new age into the strip %.0f us, painting %.0f us, each second\n", frame * us,
              paint * us);
  return 0;
}
