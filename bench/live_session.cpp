// A live session as a technician has it: the controller simulator at 1,200 baud on a
// pseudo-terminal, the terminal window shown, its port opened from the menu and "pmi 1"
// pressed; then the program left alone polling. CPU share of the whole process (all threads)
// and its wake-ups a second, thread by thread. Run it under a display (xvfb-run) to have the
// window drawn as a user sees it. Prints figures; asserts nothing.
//
//   live_session [seconds [causes]]
//
// With "causes", also what each turn of the main thread's event loop woke up for (which costs
// a look at every event, so the CPU figure is then a little higher).

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench_program.h"
#include "bench_support.h"

using namespace kestrava;

namespace {

// Counts the paints of each widget by its name (its control's, or its class's).
class PaintCount : public QObject {
 public:
  std::map<std::string, long> byWidget;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && o->isWidgetType()) {
      QObject* named = o->objectName().isEmpty() && o->parent() ? o->parent() : o;
      const QString name =
          named->objectName().isEmpty() ? named->metaObject()->className() : named->objectName();
      ++byWidget[name.toStdString()];
    }
    return false;
  }
};

// Counts what each turn of the main thread's event loop woke up for: the first event it
// delivers after the dispatcher was entered, by kind and receiver.
class WakeCause : public QObject {
 public:
  std::map<std::string, long> byCause;
  explicit WakeCause(QCoreApplication& qt) {
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this,
            [this] { fresh_ = true; });
    qt.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (!fresh_) return false;
    fresh_ = false;
    QObject* named = o;
    while (named && named->objectName().isEmpty() && named->parent()) named = named->parent();
    QString who = named && !named->objectName().isEmpty() ? named->objectName()
                                                          : o->metaObject()->className();
    if (auto* t = qobject_cast<QTimer*>(o)) {
      who += QString(" %1ms %2")
                 .arg(t->interval())
                 .arg(t->parent() ? t->parent()->metaObject()->className() : "-");
    }
    ++byCause[std::to_string(static_cast<int>(e->type())) + ":" + who.toStdString() + "/" +
              o->metaObject()->className()];
    return false;
  }

 private:
  bool fresh_ = false;
};

// Waits in the event loop (the program runs meanwhile).
void runFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  QTemporaryDir dir;
  const std::string link = dir.filePath("controller").toStdString();
  const pid_t sim = fork();
  if (sim == 0) {
    execl(KESTRAVA_SIM_PATH, "kestrava-sim", "--link", link.c_str(), "--baud", "1200",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  for (int i = 0; i < 100 && !std::filesystem::exists(link); ++i) usleep(50000);
  setenv("KESTRAVA_COM1", link.c_str(), 1);
  {
    bench::RealLineProgram<> program;
    Form1& f = *program.form1;
    program.app.dispatch([&] { f.Command1.click(); });  // "pmi 1"
    runFor(3000);  // the first answers arrive, the cycle settles
    PaintCount paints;
    qt.installEventFilter(&paints);
    // Naming what woke each turn costs a look at every event: only when asked.
    std::unique_ptr<WakeCause> causes;
    if (argc > 2 && std::string(argv[2]) == "causes") causes = std::make_unique<WakeCause>(qt);
    const auto threads0 = bench::wakeUpsByThread();
    const double cpu0 = bench::cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    runFor(seconds * 1000);
    const double elapsed = clock.nsecsElapsed() / 1e9;
    const double cpu = bench::cpuSeconds() - cpu0;
    const auto woken = bench::wakeUpsSince(threads0);
    long total = 0;
    for (const auto& [name, n] : woken) total += n;
    std::printf(
        "live session, %s, 1,200 baud, \"pmi 1\", %.0f s: %.2f%% of one core, %.1f wake-ups/s",
        qPrintable(QApplication::platformName()), elapsed, 100.0 * cpu / elapsed, total / elapsed);
    for (const auto& [name, n] : woken) {
      if (n > 0) std::printf("; %s %.1f", name.c_str(), n / elapsed);
    }
    std::printf("; paints/s:");
    for (const auto& [name, n] : paints.byWidget) {
      if (n / elapsed >= 0.1) std::printf(" %s %.1f", name.c_str(), n / elapsed);
    }
    if (causes) {
      std::printf("; turns of the loop by first event (type:receiver/class)/s:");
      for (const auto& [name, n] : causes->byCause) {
        if (n / elapsed >= 0.1) std::printf(" %s %.1f", name.c_str(), n / elapsed);
      }
    }
    // That the session ran: the grid's last frame came through the terminal.
    std::printf("; the terminal holds %d characters; the status strip: %s\n", f.Term.length(),
                f.linkStatus().text(program.app.nowMs()).c_str());
  }
  kill(sim, SIGTERM);
  waitpid(sim, nullptr, 0);
  return 0;
}
