/*
 * Turns SIGTERM, SIGINT and SIGHUP into a call of endProgram on the event loop. The constructor
 * opens a socket pair, watches one end with a QSocketNotifier, and installs onStopSignal, which
 * writes the signal number as one byte. arrived reads that byte on the event loop, keeps the first
 * signal for exitCode and dispatches the end. The destructor puts the default actions back before
 * closing the sockets.
 */
#include "ui/end_on_signals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#endif

namespace kestrava::ui {

#ifdef Q_OS_UNIX
namespace {

constexpr std::array<int, 3> kStopSignals = {SIGTERM, SIGINT, SIGHUP};
int pair[2] = {-1, -1};  // [0] written by the handler, [1] read on the event loop

extern "C" void onStopSignal(int number) {
  // write may change errno, so errno is saved and restored for the code the signal interrupted.
  const int saved = errno;
  const char byte = static_cast<char>(number);
  (void)::write(pair[0], &byte, 1);
  errno = saved;
}

}  // namespace

EndOnSignals::EndOnSignals(form::Application& app) : app_(app) {
  // Without the pair nothing is installed, and the signals keep their default action.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
  ::fcntl(pair[0], F_SETFL, ::fcntl(pair[0], F_GETFL) | O_NONBLOCK);
  notifier_ = std::make_unique<QSocketNotifier>(pair[1], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { arrived(); });
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART lets system calls interrupted by the handler resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  for (const int number : kStopSignals) ::sigaction(number, &action, nullptr);
}

EndOnSignals::~EndOnSignals() {
  // The defaults go back first, so a later signal no longer runs the handler against descriptors
  // about to be closed.
  for (const int number : kStopSignals) std::signal(number, SIG_DFL);
  notifier_.reset();
  for (int& fd : pair) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

void EndOnSignals::arrived() {
  char byte = 0;
  if (::read(pair[1], &byte, 1) != 1) return;
  // Only the first signal is kept, so a second one during the shutdown does not change the exit
  // code.
  if (signal_ == 0) signal_ = static_cast<unsigned char>(byte);
  app_.platform().beforeUserCommand();  // what came before the signal is received and recorded
  app_.dispatch([this] { app_.endProgram(); });
}
#else
EndOnSignals::EndOnSignals(form::Application& app) : app_(app) {}
EndOnSignals::~EndOnSignals() = default;
void EndOnSignals::arrived() {}
#endif

}  // namespace kestrava::ui
