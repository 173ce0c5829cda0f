#include "link/qt/qt_comm_control.h"

#include "link/qt/serial_errors.h"

#ifdef __linux__
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace kestrava::link {
namespace {

QSerialPort::Parity toParity(char p) {
  switch (p) {
    case 'e':
      return QSerialPort::EvenParity;
    case 'o':
      return QSerialPort::OddParity;
    case 'm':
      return QSerialPort::MarkParity;
    case 's':
      return QSerialPort::SpaceParity;
    default:
      return QSerialPort::NoParity;
  }
}

QSerialPort::StopBits toStopBits(StopBits s) {
  switch (s) {
    case StopBits::OneAndHalf:
      return QSerialPort::OneAndHalfStop;
    case StopBits::Two:
      return QSerialPort::TwoStop;
    default:
      return QSerialPort::OneStop;
  }
}

// Whether the user may not read and write the device: on Linux, not a member of its group.
bool deniedToUser(const std::string& device) {
#ifdef __linux__
  return ::access(device.c_str(), R_OK | W_OK) != 0;
#else
  (void)device;
  return false;
#endif
}

}  // namespace

QtCommControl::QtCommControl(QObject* parent) : QObject(parent) {
  settings_ = *parseSettings(kDefaultSettings);
  clock_.start();
  connect(&serial_, &QSerialPort::readyRead, this, &QtCommControl::receiveLater);
  connect(&serial_, &QSerialPort::errorOccurred, this, &QtCommControl::onError);
  connect(&serial_, &QSerialPort::bytesWritten, this, [this] {
    if (serial_.bytesToWrite() < kMaxPendingOutput / 2) txFullReported_ = false;
  });
  lineWatch_.setTimerType(Qt::PreciseTimer);
  connect(&lineWatch_, &QTimer::timeout, this, &QtCommControl::watchLines);
  readHold_.setSingleShot(true);
  readHold_.setTimerType(Qt::PreciseTimer);
  connect(&readHold_, &QTimer::timeout, this, &QtCommControl::resumeReads);
}

QtCommControl::~QtCommControl() {
  OnComm = nullptr;
  serial_.close();
}

Status QtCommControl::setCommPort(int port) {
  if (serial_.isOpen())
    return Status::failure("Port already open: close it before changing the port number");
  if (port < 1 || port > 32767) {
    return Status::failure("Invalid port number " + std::to_string(port) +
                           ": it must lie from 1 to 32767");
  }
  port_ = static_cast<std::int16_t>(port);
  return Status::ok();
}

Status QtCommControl::setDevice(const std::string& device) {
  if (serial_.isOpen())
    return Status::failure("Port already open: close it before choosing another device");
  if (!device.empty() && !serialDeviceExists(device)) {
    return Status::failure(missingDeviceText(device));
  }
  device_ = device;
  return Status::ok();
}

Status QtCommControl::setSettings(const std::string& settings) {
  std::string error;
  const auto parsed = parseSettings(settings, &error);
  if (!parsed) return Status::failure(error);
  if (serial_.isOpen()) {
    if (Status applied = apply(*parsed); !applied) {
      (void)apply(settings_);  // a half-applied change must not stay on the line
      return applied;
    }
  }
  settings_ = *parsed;
  return Status::ok();
}

Status QtCommControl::apply(const LineSettings& s) {
  const bool ok = serial_.setBaudRate(s.baud) && serial_.setParity(toParity(s.parity)) &&
                  serial_.setDataBits(static_cast<QSerialPort::DataBits>(s.dataBits)) &&
                  serial_.setStopBits(toStopBits(s.stopBits));
  if (ok) return Status::ok();
  return Status::failure("The settings \"" + formatSettings(s) + "\" cannot be applied to " +
                         device() + ": " + systemErrorText(serial_));
}

Status QtCommControl::setPortOpen(bool open) {
  if (!open) {
    lineWatch_.stop();
    readHold_.stop();
    streaming_ = false;
    if (serial_.isOpen()) serial_.close();
    return Status::ok();
  }
  if (serial_.isOpen()) return Status::failure("Port already open");
  serial_.setPortName(QString::fromStdString(device()));
  if (!serial_.open(QIODevice::ReadWrite)) {
    return Status::failure(openFailureText(serial_.error()));
  }
  if (Status applied = apply(settings_); !applied) {
    serial_.close();
    return applied;
  }
  serial_.clear();
  txFullReported_ = false;
  startWatching();
  return Status::ok();
}

void QtCommControl::startWatching() {
  // A device without modem lines answers UnsupportedOperationError; that only means there is
  // nothing to watch.
  serial_.pinoutSignals();
  modemLines_ = serial_.error() != QSerialPort::UnsupportedOperationError;
  serial_.clearError();
  errorCounters_ = true;  // until the driver says it keeps none
  lastLook_ = look();
  errorCounters_ = lastLook_.counted;
  if (modemLines_ || errorCounters_) lineWatch_.start(kLineWatchMs);
}

bool QtCommControl::readCounters(LineLook& out) const {
#ifdef __linux__
  serial_icounter_struct c{};
  if (::ioctl(static_cast<int>(serial_.handle()), TIOCGICOUNT, &c) != 0) return false;
  out.counted = true;
  out.ctsChanges = c.cts;
  out.dsrChanges = c.dsr;
  out.cdChanges = c.dcd;
  out.rings = c.rng;
  out.breaks = c.brk;
  out.framing = c.frame;
  out.parity = c.parity;
  out.overruns = c.overrun;
  out.bufferOverruns = c.buf_overrun;
  return true;
#else
  (void)out;
  return false;
#endif
}

LineLook QtCommControl::look() {
  LineLook now;
  if (modemLines_) {
    const QSerialPort::PinoutSignals lines = serial_.pinoutSignals();
    now.cts = lines.testFlag(QSerialPort::ClearToSendSignal);
    now.dsr = lines.testFlag(QSerialPort::DataSetReadySignal);
    now.cd = lines.testFlag(QSerialPort::DataCarrierDetectSignal);
    now.ring = lines.testFlag(QSerialPort::RingIndicatorSignal);
  }
  if (errorCounters_) readCounters(now);
  return now;
}

void QtCommControl::watchLines() {
  if (!serial_.isOpen()) {
    lineWatch_.stop();
    return;
  }
  const LineLook now = look();
  const std::vector<int> events = lineEvents(lastLook_, now);
  lastLook_ = now;
  for (const int code : events) raiseEvent(code);
}

std::string QtCommControl::openFailureText(QSerialPort::SerialPortError error) const {
  const std::string dev = device();
  const std::string port =
      device_.empty() ? "port " + std::to_string(port_) + " (" + dev + ")" : dev;
  std::string text = "Cannot open " + port + ": " + systemErrorText(serial_) + ".";
  if (error == QSerialPort::DeviceNotFoundError) {
    text += " Connect the adapter, then choose it in the list of CommPort > Settings...";
#ifndef Q_OS_WIN
    if (device_.empty()) {
      text += " Scripts may set KESTRAVA_COM" + std::to_string(port_) + " to its device instead.";
    }
#endif
  } else if (error == QSerialPort::PermissionError) {
    if (deniedToUser(dev)) {
      text +=
          " The user must be a member of the dialout group (sudo usermod -aG dialout "
          "$USER, then log in again).";
    } else {
      text += " Another program may be using the port.";
    }
  }
  return text;
}

Status QtCommControl::Output(std::string_view data) {
  if (!serial_.isOpen()) return Status::failure("Port is not open");
  if (serial_.bytesToWrite() + static_cast<qint64>(data.size()) > kMaxPendingOutput) {
    if (!txFullReported_) {
      txFullReported_ = true;
      postEvent(comm::kEventTxFull);
    }
    return Status::failure("Transmit buffer full: " + device() + " is not taking data");
  }
  const QByteArray bytes(data.data(), static_cast<qsizetype>(data.size()));
  if (serial_.write(bytes) != bytes.size()) {
    return Status::failure("Cannot send to " + device() + ": " + systemErrorText(serial_));
  }
  return Status::ok();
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
    if (since < kReadHoldMs) {
      streaming_ = true;
      holdReads(static_cast<int>(kReadHoldMs - since));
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
    holdReads(kReadHoldMs);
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
  if (waitingInDevice() > 0) {
    pulling_ = true;
    serial_.waitForReadyRead(0);
    pulling_ = false;
    if (serial_.error() == QSerialPort::TimeoutError) serial_.clearError();
  }
  const bool kept = !leftover_.empty();
  if (!serial_.isOpen() && !kept) return;
  const qint64 read = serial_.isOpen() ? serial_.bytesAvailable() : 0;
  streaming_ = read > 0;
  if (QSocketNotifier* notifier = readNotifier()) notifier->setEnabled(true);
  if ((read > 0 || kept) && !receivePending_) raiseReceived();
}

qint64 QtCommControl::waitingInDevice() const {
#ifdef __linux__
  int n = 0;
  if (::ioctl(static_cast<int>(serial_.handle()), FIONREAD, &n) == 0) return n;
#endif
  return 0;
}

void QtCommControl::onError(QSerialPort::SerialPortError error) {
  if (!meansDeviceGone(error)) return;
  if (!serial_.isOpen()) return;
  // The system's own words for it ("Input/output error", or a stale text of an earlier call)
  // tell the user nothing: what matters is which device went.
  // A device chosen by name is the port: only a number says which device it stood for.
  const std::string which =
      device_.empty() ? device() + " (port " + std::to_string(port_) + ")" : device();
  errorText_ = "The serial device " + which +
               " is no longer there: its adapter was unplugged or lost power.";
  // What arrived before the device went is still handed over, ahead of the loss.
  const QByteArray unread = serial_.readAll();
  leftover_.append(unread.constData(), static_cast<std::size_t>(unread.size()));
  if (!leftover_.empty()) receiveLater();
  // Closing at the first error stops QSerialPort from repeating it in a tight loop.
  lineWatch_.stop();
  readHold_.stop();
  streaming_ = false;
  serial_.close();
  postEvent(comm::kEventDeviceLost);
}

}  // namespace kestrava::link
