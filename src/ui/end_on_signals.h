#pragma once

#include <QObject>
#include <memory>

#include "runtime/application.h"

class QSocketNotifier;

namespace kestrava::ui {

// The process asked to stop (SIGTERM as the system shuts down, SIGINT, SIGHUP when the
// terminal it was started from goes away) ends the program as closing the menu window does:
// at once, between two events, so the log holds whole chunks, each with its line in the times
// file; then main() unwinds, closing the log, its times file and the port. The signal arrives
// on the event loop through a socket pair, so the handler itself only writes one byte. Nothing
// on Windows.
class EndOnSignals : public QObject {
 public:
  explicit EndOnSignals(form::Application& app);
  ~EndOnSignals() override;

  // The signal that ended the program, or 0.
  int signal() const { return signal_; }
  // What main() returns: 128 + the signal when one ended the program, `code` otherwise.
  int exitCode(int code) const { return signal_ ? 128 + signal_ : code; }

 private:
  void arrived();

  form::Application& app_;
  int signal_ = 0;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace kestrava::ui
