/*
 * Starts the program: answers the command line, sets up Qt, the platform, the serial ports and the
 * core, then runs the event loop unless the core has already ended.
 */
#include <QApplication>

#include "link/qt/qt_comm_control.h"
#include "link/qt/qt_port_list.h"
#include "shell/app.h"
#include "shell/module21.h"
#include "ui/command_line.h"
#include "ui/end_on_signals.h"
#include "ui/font_families.h"
#include "ui/lamps.h"
#include "ui/qt_platform.h"
#include "ui/views.h"

// A receive lamp lit by each held read of a terminal that cannot be seen stays lit until the
// next one.
static_assert(kestrava::ui::LampPainter::kHoldMs >
              kestrava::link::QtCommControl::kUnshownReadHoldMs);

int main(int argc, char** argv) {
  // A command line answered by itself ends the program before any Qt object is made.
  if (const auto answered = kestrava::ui::answerCommandLine(argc, argv)) return *answered;
  kestrava::ui::useDesktopFontStandIns();
  QApplication qt(argc, argv);
  kestrava::ui::displayReached();
  QApplication::setApplicationName("Kestrava");
  kestrava::ui::QtPlatform platform;
  platform.setHandOver(&kestrava::link::QtCommControl::handOverHeld);
  kestrava::link::QtPortList ports;
  kestrava::App app(
      platform, [] { return std::make_unique<kestrava::link::QtCommControl>(); }, &ports);
  kestrava::ui::Views views(app);
  const kestrava::ui::EndOnSignals endOnSignals(app);
  app.setObserver(&views);
  kestrava::MODULE21_Main(app);
  // An app that ended while MODULE21_Main ran never enters the event loop.
  const int code = app.ended() ? 0 : QApplication::exec();
  // Views is destroyed before app, so app's pointer to it is cleared first.
  app.setObserver(nullptr);
  return endOnSignals.exitCode(code);
}
