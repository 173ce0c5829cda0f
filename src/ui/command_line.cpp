/*
 * Answers the command line before Qt starts, and keeps Qt's platform messages back until the
 * display is known to work. The testable answerCommandLine checks each argument against --help,
 * --version and the tables of Qt options. On Linux it also refuses to start when no display is
 * configured. The argc/argv overload feeds it the real streams and environment. When the program
 * is to start, it installs a message handler that holds qt.qpa messages and turns Qt's fatal
 * platform-plugin message into one line and exit status 1. displayReached, called once Qt has
 * reached the display, restores the earlier handler and flushes what was held.
 */
#include "ui/command_line.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "kestrava_version.h"

namespace kestrava::ui {
namespace {

constexpr int kUsageError = 64;  // EX_USAGE

constexpr const char* kUsage =
    "usage: kestrava [--help] [--version] [Qt options such as -platform NAME]\n"
    "\n"
    "Kestrava: a service tool for Corvane elevator controllers on a serial port: a terminal,\n"
    "the live signal grid, test commands, communications logs and their replay. Everything is\n"
    "done in its windows; see kestrava(1).\n"
    "\n"
    "  --help       show this and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Port N is /dev/ttyS<N-1> (port 1 is /dev/ttyS0) unless KESTRAVA_COMN names its device,\n"
    "for example KESTRAVA_COM1=/dev/ttyUSB0.\n"
    "Without a desktop, start it under a virtual X server: xvfb-run kestrava\n";

constexpr const char* kNoDisplay =
    "kestrava: no display to show its windows on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
    "start it from a desktop session, or under a virtual X server: xvfb-run kestrava\n";

constexpr const char* kDisplayUnreachable =
    "kestrava: cannot open the display (DISPLAY or WAYLAND_DISPLAY names no running display "
    "server); start it from a desktop session, or under a virtual X server: xvfb-run kestrava\n";

// Qt's own options that QApplication takes from the command line: these with a value...
constexpr std::array<std::string_view, 11> kQtOptionsWithValue = {
    "-platform",  "-platformpluginpath", "-platformtheme", "-plugin",      "-display",
    "-geometry",  "-qwindowgeometry",    "-qwindowtitle",  "-qwindowicon", "-style",
    "-stylesheet"};
// ...and these alone.
constexpr std::array<std::string_view, 3> kQtFlags = {"-reverse", "-widgetcount", "-nograb"};

#if defined(__linux__)
// A variable counts as set only when it is present and non-empty, so DISPLAY= counts as unset.
bool isSet(const Environment& environment, const char* name) {
  const char* value = environment(name);
  return value && *value;
}
#endif

bool contains(const auto& list, std::string_view item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

std::optional<int> answerCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                     std::ostream& err, const Environment& environment) {
  bool platformGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      out << kUsage;
      return 0;
    }
    if (arg == "--version") {
      out << "kestrava " << kVersion << '\n';
      return 0;
    }
    // Qt takes its options with one dash or two, a value after them or after "=".
    std::string_view name = std::string_view(arg).substr(0, arg.find('='));
    if (name.rfind("--", 0) == 0) name.remove_prefix(1);
    if (contains(kQtOptionsWithValue, name)) {
      // With an '=' the value is inline. Otherwise the next argument is the value and is skipped,
      // so a trailing ['-display'] is refused with 64.
      const bool valueInline = arg.find('=') != std::string::npos;
      if (!valueInline && i + 1 == args.size()) {
        err << "kestrava: " << arg << " needs a value\n" << kUsage;
        return kUsageError;
      }
      if (!valueInline) ++i;
      // When a platform or display is named on the command line, the environment check below is
      // skipped.
      if (name == "-platform" || name == "-display") platformGiven = true;
      continue;
    }
    // Flags take no value, so nothing after them is skipped.
    if (contains(kQtFlags, name)) continue;
    err << "kestrava: unknown " << (arg.rfind('-', 0) == 0 ? "option" : "argument") << " '" << arg
        << "'\n"
        << kUsage;
    return kUsageError;
  }
#if defined(__linux__)
  // No platform was given in the arguments or in QT_QPA_PLATFORM, and neither display variable is
  // set. The program answers with one line and status 1 before Qt is started.
  if (!platformGiven && !isSet(environment, "QT_QPA_PLATFORM") && !isSet(environment, "DISPLAY") &&
      !isSet(environment, "WAYLAND_DISPLAY")) {
    err << kNoDisplay;
    return 1;
  }
#else
  (void)platformGiven;
  (void)environment;
#endif
  // Nothing was answered, so main goes on to start Qt.
  return std::nullopt;
}

namespace {

#if defined(__linux__)
// Qt's messages about its platform, held back until the display is reached: when it cannot be,
// the one line below says all a technician needs instead of Qt's several.
QStringList& heldBack() {
  // These are function-local statics because the handler is a captureless lambda that must still
  // reach them, and displayReached empties them later.
  static QStringList held;
  return held;
}
QtMessageHandler& previousHandler() {
  static QtMessageHandler previous = nullptr;
  return previous;
}

// Forwards a message to the handler that was installed before ours, or to stderr when there was
// none.
void pass(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (previousHandler()) {
    previousHandler()(type, context, message);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(message));
  }
}

#endif

void explainMissingDisplay() {
#if defined(__linux__)
  // qInstallMessageHandler returns the handler it replaces. It is kept so that pass can forward to
  // it and displayReached can put it back.
  previousHandler() = qInstallMessageHandler(
      [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type == QtFatalMsg && message.contains(QLatin1String("platform plugin"))) {
          // A server that did not answer is the usual cause; anything else (a platform named
          // that does not exist) keeps Qt's own words before the advice.
          const bool noServer =
              heldBack().filter(QLatin1String("could not connect to display")).size() > 0;
          if (!noServer) {
            for (const QString& held : heldBack()) std::fprintf(stderr, "%s\n", qPrintable(held));
          }
          std::fputs(kDisplayUnreachable, stderr);
          std::fflush(stderr);
          // _Exit ends the process at once, without returning to Qt after its fatal message and
          // without running exit handlers.
          std::_Exit(1);
        }
        // Only non-fatal qt.qpa messages are held. Fatal messages of other kinds, and every other
        // category, pass straight through.
        if (type != QtFatalMsg && context.category &&
            QLatin1String(context.category).startsWith(QLatin1String("qt.qpa"))) {
          heldBack() << message;
          return;
        }
        pass(type, context, message);
      });
#endif
}

}  // namespace

std::optional<int> answerCommandLine(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::optional<int> answered = answerCommandLine(
      args, std::cout, std::cerr, [](const char* name) { return std::getenv(name); });
  // The handler is installed only when the program will start; --help, --version and refusals exit
  // without it.
  if (!answered) explainMissingDisplay();
  return answered;
}

void displayReached() {
#if defined(__linux__)
  // The saved handler is reinstalled first. The held messages are then replayed as warnings with
  // an empty context, since only their text was kept.
  qInstallMessageHandler(previousHandler());
  const QMessageLogContext context;
  for (const QString& held : heldBack()) pass(QtWarningMsg, context, held);
  heldBack().clear();
#endif
}

}  // namespace kestrava::ui
