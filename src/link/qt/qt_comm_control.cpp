/*
 * Drives a serial port through QSerialPort. Setters check and store the port number, device and
 * line settings. Opening applies the settings and starts a timer that turns modem-line states and
 * the Linux driver's counters into comm events. Output queues bytes up to a cap, and onError
 * closes the port once its device is gone. Error texts name the device and, for some failures,
 * what the user can do.
 */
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
      // Any other letter means no parity.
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
  // Fails when the user lacks read or write rights. A device the user may use passes even if
  // another program holds it, which lets openFailureText tell the two cases apart.
  return ::access(device.c_str(), R_OK | W_OK) != 0;
#else
  (void)device;
  return false;
#endif
}

}  // namespace

QtCommControl::QtCommControl(QObject* parent) : QObject(parent) {
  // Registered so handOverHeld reaches this component; the destructor removes it again.
  components().push_back(this);
  settings_ = *parseSettings(kDefaultSettings);
  clock_.start();
  connect(&serial_, &QSerialPort::readyRead, this, &QtCommControl::receiveLater);
  connect(&serial_, &QSerialPort::errorOccurred, this, &QtCommControl::onError);
  // Re-arms the full-buffer report only once the queue has drained under half the cap (32 KiB), so
  // a writer hovering at the limit is told just once.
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
  std::erase(components(), this);
  OnComm = nullptr;
  serial_.close();
}

Status QtCommControl::setCommPort(int port) {
  if (serial_.isOpen())
    return Status::failure("Port already open: close it before changing the port number");
  // The number must fit the 16-bit field it is stored in.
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
  // An empty device is accepted: device() then falls back on the port number.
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
  // While the port is closed, the settings are only stored and are applied at the next open.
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
  // The chain stops at the first setter that fails and leaves the later ones untried.
  const bool ok = serial_.setBaudRate(s.baud) && serial_.setParity(toParity(s.parity)) &&
                  serial_.setDataBits(static_cast<QSerialPort::DataBits>(s.dataBits)) &&
                  serial_.setStopBits(toStopBits(s.stopBits));
  if (ok) return Status::ok();
  return Status::failure("The settings \"" + formatSettings(s) + "\" cannot be applied to " +
                         device() + ": " + systemErrorText(serial_));
}

Status QtCommControl::setPortOpen(bool open) {
  // Closing stops both timers and the held stream, and it succeeds even when the port was already
  // closed.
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
  // If the device will not take the settings, the port is closed again, so it never stays open
  // with line settings other than settings_.
  if (Status applied = apply(settings_); !applied) {
    serial_.close();
    return applied;
  }
  // Discards what the buffers held from before this open, so the first receive event carries only
  // new data.
  serial_.clear();
  txFullReported_ = false;
  startWatching();
  return Status::ok();
}

void QtCommControl::startWatching() {
  // A device without modem lines answers UnsupportedOperationError; that only means there is
  // nothing to watch.
  serial_.pinoutSignals();
  // The probe's error decides whether there are lines to watch. The error is then cleared so it
  // does not linger for later error texts.
  modemLines_ = serial_.error() != QSerialPort::UnsupportedOperationError;
  serial_.clearError();
  // look() reads counters only while this flag is set. It is set for the first look, then kept
  // only if that read succeeded.
  errorCounters_ = true;  // until the driver says it keeps none
  lastLook_ = look();
  errorCounters_ = lastLook_.counted;
  if (modemLines_ || errorCounters_) lineWatch_.start(kLineWatchMs);
}

bool QtCommControl::readCounters(LineLook& out) const {
#ifdef __linux__
  serial_icounter_struct c{};
  // Asks the driver for its counters through the port's native handle. A driver that keeps none
  // fails the ioctl, and the look stays uncounted.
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
  // Fields that are not watched stay false or zero, so lineEvents finds no change in them.
  if (errorCounters_) readCounters(now);
  return now;
}

void QtCommControl::watchLines() {
  // A port closed by another route stops the watch on its next tick.
  if (!serial_.isOpen()) {
    lineWatch_.stop();
    return;
  }
  const LineLook now = look();
  const std::vector<int> events = lineEvents(lastLook_, now);
  // Stored before the events are raised, so the next tick compares against this look whatever the
  // handlers do.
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
    // Only a permission the user truly lacks gets the group hint; otherwise the port is taken to
    // be held by another program.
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
  // A write that would push the queue past kMaxPendingOutput is refused whole, not cut.
  if (serial_.bytesToWrite() + static_cast<qint64>(data.size()) > kMaxPendingOutput) {
    if (!txFullReported_) {
      txFullReported_ = true;
      postEvent(comm::kEventTxFull);
    }
    return Status::failure("Transmit buffer full: " + device() + " is not taking data");
  }
  const QByteArray bytes(data.data(), static_cast<qsizetype>(data.size()));
  // A write that takes fewer bytes than given counts as a failure.
  if (serial_.write(bytes) != bytes.size()) {
    return Status::failure("Cannot send to " + device() + ": " + systemErrorText(serial_));
  }
  return Status::ok();
}

void QtCommControl::onError(QSerialPort::SerialPortError error) {
  if (!meansDeviceGone(error)) return;
  // Reports that repeat after the close are ignored, so the loss is raised once.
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
