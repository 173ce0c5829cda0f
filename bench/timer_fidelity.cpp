// Timer fidelity: the achieved intervals of the terminal window's 250 ms poll and decode
// timers, its 1000 ms silence timer and its 8000 ms cycle timer in the running Qt program, all
// at once: median, worst deviation, and the drift after the last tick. Beside them, as the
// machine's own floor, a bare thread sleeping to 250 ms deadlines. Prints figures.
//
//   timer_fidelity [ticks]   (40 by default: 40 ticks of the 8000 ms timer take 5'20")

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "link/form1.h"
#include "ui/testing/qt_program.h"

using namespace kestrava;

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  const int ticks = argc > 1 ? std::atoi(argv[1]) : 40;
  ui::testing::QtProgram program;
  Form1* f = &program.show(&App::form1);

  struct Probe {
    const char* name;
    form::Timer* timer;
    std::vector<qint64> at;  // nanoseconds since the start
  };
  std::vector<Probe> probes = {{"Timer2 (poll, 250 ms)", &f->Timer2, {}},
                               {"Timer1 (decode, 250 ms)", &f->Timer1, {}},
                               {"Timer5 (silence, 1000 ms)", &f->Timer5, {}},
                               {"Timer3 (cycle, 8000 ms)", &f->Timer3, {}}};
  QElapsedTimer clock;
  clock.start();
  for (Probe& p : probes) {
    // Only the timing is measured: the ticks record their time and do nothing else.
    p.timer->Tick = [&p, &clock] { p.at.push_back(clock.nsecsElapsed()); };
    p.timer->setEnabled(true);
  }
  // The floor: how late the machine wakes a thread that does nothing but sleep to deadlines.
  std::atomic<bool> stop{false};
  std::vector<qint64> bare;
  std::thread floor([&] {
    auto due = std::chrono::steady_clock::now();
    const qint64 start = clock.nsecsElapsed();
    while (!stop) {
      due += std::chrono::milliseconds(250);
      std::this_thread::sleep_until(due);
      bare.push_back(clock.nsecsElapsed() - start);
    }
  });
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (static_cast<int>(probes.back().at.size()) >= ticks) loop.quit();
  });
  check.start(100);
  loop.exec();
  stop = true;
  floor.join();

  std::printf("Timer fidelity, %d ticks of the slowest timer (%s platform)\n", ticks,
              qPrintable(QApplication::platformName()));
  // Over 2 ms: how many ticks missed the aim, so that one late wake-up of the whole machine
  // stands apart from a timer that is late as a rule.
  std::printf("%-28s %6s %10s %10s %12s %10s\n", "timer", "ticks", "median ms", "worst ms",
              "drift ms", "over 2 ms");
  auto report = [](const char* name, double interval, const std::vector<qint64>& at) {
    std::vector<double> gaps;
    double worst = 0;
    int over = 0;
    for (std::size_t i = 0; i < at.size(); ++i) {
      const double gap = (at[i] - (i ? at[i - 1] : 0)) / 1e6;
      gaps.push_back(gap);
      worst = std::max(worst, std::abs(gap - interval));
      if (std::abs(gap - interval) > 2.0) ++over;
    }
    std::sort(gaps.begin(), gaps.end());
    const double drift = at.back() / 1e6 - interval * at.size();
    std::printf("%-28s %6zu %10.2f %10.2f %12.2f %10d\n", name, at.size(), gaps[gaps.size() / 2],
                worst, drift, over);
  };
  for (const Probe& p : probes) report(p.name, p.timer->interval(), p.at);
  report("bare thread (sleep, 250 ms)", 250, bare);
  return 0;
}
