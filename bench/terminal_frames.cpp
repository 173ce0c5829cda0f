// Terminal frames: what the terminal window costs to keep up with a controller at 115,200 baud,
// without a serial line or a clock in the way. Each frame gets a thirtieth of a second's worth
// of 40-character lines (384 bytes in pieces of 32) through AppendToTerm; then the window takes
// the frame and paints it. Prints the CPU time per frame of each step; asserts nothing.
//
//   terminal_frames [frames [bytes-a-frame]]   (3000 frames of 384 bytes by default: 100 s of
//   input at 30 frames a second)

#include <QApplication>
#include <cstdio>
#include <string>

#include "bench_support.h"
#include "link/form1.h"
#include "ui/testing/qt_program.h"

using namespace kestrava;

using bench::cpuSeconds;

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  const int frames = argc > 1 ? std::atoi(argv[1]) : 3000;
  const std::size_t perFrame = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 384;
  const double framesPerSecond = 11520.0 / static_cast<double>(perFrame);
  ui::testing::QtProgram program;
  App& app = program.app;
  Form1* f = &program.show(&App::form1);
  ui::WindowView* view = program.views.viewOf(*f);
  QCoreApplication::processEvents();

  std::string input;
  std::size_t line = 0;
  double core = 0, frame = 0, paint = 0;
  for (int i = 0; i < frames; ++i) {
    while (input.size() < perFrame) {
      std::string text = "PMI " + std::to_string(line++ % 10) + "  0 1 0 0 1 1 0 1 0 1 0 0 0 1 0 1";
      text.resize(40, '0');
      input += text + "\r\n";
    }
    const double t0 = cpuSeconds();
    for (std::size_t piece = 0; piece < perFrame / 32; ++piece) {
      std::string chunk = input.substr(0, 32);
      input.erase(0, 32);
      app.dispatch([&] { f->AppendToTerm(f->Term, chunk); });
    }
    const double t1 = cpuSeconds();
    view->nextFrame();
    const double t2 = cpuSeconds();
    QCoreApplication::processEvents();  // the repaint the frame asked for
    const double t3 = cpuSeconds();
    core += t1 - t0;
    frame += t2 - t1;
    paint += t3 - t2;
  }
  const double us = 1e6 / frames;
  std::printf("Terminal frames, %d frames of %zu bytes (%s platform)\n", frames, perFrame,
              qPrintable(QApplication::platformName()));
  std::printf("AppendToTerm %.0f us, text to the widget %.0f us, painting %.0f us a frame\n",
              core * us, frame * us, paint * us);
  std::printf("At 11,520 B/s (%.0f frames a second): %.2f%% of one core\n", framesPerSecond,
              100.0 * (core + frame + paint) / frames * framesPerSecond);
  return 0;
}
