// The receive path: receive events, held reads, and handing held bytes over before a tick.

#include <algorithm>
#include <vector>

#include "link/qt/qt_comm_control.h"

#ifdef __linux__
#include <sys/ioctl.h>
#endif

namespace kestrava::link {

std::vector<QtCommControl*>& QtCommControl::components() {
  static std::vector<QtCommControl*> all;
  return all;
}

std::string QtCommControl::Input() {
  std::string input = std::move(leftover_);
  leftover_.clear();
  if (serial_.isOpen()) {
    const QByteArray bytes = serial_.readAll();
    input.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  }
  return input;
}

int QtCommControl::OutBufferCount() const {
  return serial_.isOpen() ? static_cast<int>(serial_.bytesToWrite()) : 0;
}

void QtCommControl::raiseEvent(int code) {
  event_ = code;
  raise();
}

void QtCommControl::postEvent(int code) {
  QMetaObject::invokeMethod(
      this, [this, code] { raiseEvent(code); }, Qt::QueuedConnection);
}

void QtCommControl::receiveLater() {
  // QSerialPort announces nothing new while one of its readyRead slots runs, and a handler may
  // open a box that stays open for minutes: the event is raised from the event loop instead,
  // and the one pending event takes all that arrived until it runs.
  if (receivePending_ || pulling_) return;
  // A small piece soon after the last event: the line is streaming, and this piece waits with
  // those that follow until the hold is over.
  if (!streaming_ && sinceRaised_.isValid() && serial_.isOpen() &&
      serial_.bytesAvailable() < kReadHoldBelow && !rate_.fast(clock_.elapsed())) {
    const qint64 since = sinceRaised_.elapsed();
    if (since < holdMs()) {
      streaming_ = true;
      holdReads(static_cast<int>(holdMs() - since));
      if (readHold_.isActive()) return;
    }
  }
  receivePending_ = true;
  QMetaObject::invokeMethod(this, &QtCommControl::raiseReceived, Qt::QueuedConnection);
}

void QtCommControl::raiseReceived() {
  receivePending_ = false;
  // A break, a framing or parity error or an overrun comes with the bytes it spoiled: it is
  // told before their receive event, not at the next look at the line.
  if (errorCounters_ && serial_.isOpen()) watchLines();
  // A port closed meanwhile raises nothing, unless it kept what came before its device went.
  const qint64 waiting =
      static_cast<qint64>(leftover_.size()) + (serial_.isOpen() ? serial_.bytesAvailable() : 0);
  if (waiting == 0) return;
  raiseEvent(comm::kEvReceive);
  sinceRaised_.start();
  rate_.count(waiting, clock_.elapsed());
  // Held after the handler: reading the port (Input) lets QSerialPort listen again.
  if (waiting >= kReadHoldBelow || rate_.fast(clock_.elapsed())) {
    streaming_ = false;
  } else if (streaming_) {
    holdReads(holdMs());
  }
}

QSocketNotifier* QtCommControl::readNotifier() {
  // QSerialPort makes its notifier when the port opens and deletes it when it closes; where it
  // has none of its own (on Windows), nothing is held back.
  if (!readNotifier_) {
    for (auto* n : serial_.findChildren<QSocketNotifier*>(Qt::FindDirectChildrenOnly)) {
      if (n->type() == QSocketNotifier::Read) readNotifier_ = n;
    }
  }
  return readNotifier_;
}

void QtCommControl::holdReads(int ms) {
  // The handler may have closed the port, or reopened it with a new notifier.
  if (!serial_.isOpen()) return;
  QSocketNotifier* notifier = readNotifier();
  if (!notifier) return;
  notifier->setEnabled(false);
  readHold_.start(ms);
}

void QtCommControl::resumeReads() {
  if (!serial_.isOpen()) return;
  // What arrived meanwhile waits in the device: it is read here and its event raised from this
  // same pass of the event loop, not left to the notifier's pass and the event's pass after it.
  // What QSerialPort read before the hold began is raised from here too. Nothing at all: the
  // stream has ended, and the next piece raises its event at once.
  pullFromDevice();
  const bool kept = !leftover_.empty();
  if (!serial_.isOpen() && !kept) return;
  const qint64 read = serial_.isOpen() ? serial_.bytesAvailable() : 0;
  streaming_ = read > 0;
  if (QSocketNotifier* notifier = readNotifier()) notifier->setEnabled(true);
  if ((read > 0 || kept) && !receivePending_) raiseReceived();
}

void QtCommControl::handOverHeld() {
  // A handler raised here may open or close ports, or make and drop components.
  const std::vector<QtCommControl*> all = components();
  for (QtCommControl* c : all) {
    if (std::find(components().begin(), components().end(), c) != components().end()) {
      c->handOver();
    }
  }
}

void QtCommControl::handOver() {
  if (!serial_.isOpen() || pulling_) return;
  // Nothing waiting: a hold goes on.
  if (waitingInDevice() == 0 && serial_.bytesAvailable() == 0 && leftover_.empty()) return;
  if (readHold_.isActive()) {
    readHold_.stop();
    resumeReads();
    return;
  }
  // Not held: bytes the event loop has not noticed yet, or whose event is still queued, are
  // raised now; the queued event then finds nothing and raises none.
  pullFromDevice();
  raiseReceived();
}

void QtCommControl::pullFromDevice() {
  if (waitingInDevice() == 0) return;
  pulling_ = true;
  serial_.waitForReadyRead(0);
  pulling_ = false;
  if (serial_.error() == QSerialPort::TimeoutError) serial_.clearError();
}

qint64 QtCommControl::waitingInDevice() const {
#ifdef __linux__
  int n = 0;
  if (::ioctl(static_cast<int>(serial_.handle()), FIONREAD, &n) == 0) return n;
#endif
  return 0;
}

}  // namespace kestrava::link
