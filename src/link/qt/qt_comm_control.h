#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTimer>

#include "link/comm_control.h"
#include "link/line_events.h"
#include "link/qt/qt_port_list.h"
#include "link/qt/read_rate.h"
#include "link/serial_settings.h"

namespace kestrava::link {

// The serial component on QSerialPort. Bytes pass as Latin-1 characters one to one.
//
// Line events: CTS, DSR and CD changes and the ring line are watched through the modem lines
// where the device reports them (a pseudo-terminal does not); break, framing, parity and
// overrun errors come from the Linux serial driver's error counters (TIOCGICOUNT), which real
// UARTs and most USB adapters keep and a pseudo-terminal does not. Writes beyond
// kMaxPendingOutput bytes waiting are refused and reported once as a full transmit buffer.
//
// A device that goes away while open (a USB adapter pulled, a pseudo-terminal's far end
// closed) makes QSerialPort report ReadError or ResourceError in a tight loop while it still
// claims to be open. The component closes the port at the first such error and raises
// kEventDeviceLost once, with ErrorText() naming the device; a later open works again once the
// device is back.
//
// Received data: the receive event is raised from the event loop, never inside QSerialPort's
// readyRead, which Qt does not emit again while one of its slots runs: a handler that holds a
// box open must not stop the text behind it. One pending event takes everything that came
// until it runs. The first bytes after a quiet spell raise their event at once. Bytes that
// follow within the hold of an event in small pieces (up to kReadHoldBelow bytes a read) start
// a held stream: the line is read again a hold after each event, so a controller talking in
// pieces of a few bytes raises eighteen events a second (five while the received text is not on
// screen), each shown with its own frame, instead of one per piece: every wake-up of the
// program costs more than the bytes it brings. A hold that ends with nothing waiting ends the
// stream, so a quiet line costs no wake-up, and a line whose pieces come further apart than
// the hold raises each at once. A fast line (kReadHoldBelow bytes or more within
// kRateWindowMs) is read as fast as it comes. A hold never hides bytes from the window's
// timers or from the user: handOverHeld(), called before each of their ticks and before each
// command of the user (a menu item, a close box) or the program's end on a signal, ends every
// hold with bytes waiting, reads what the device has that the loop has not noticed yet, and
// raises their event first, so a tick or a command sees what came before it, and nothing that
// arrived before the port closes is lost.
class QtCommControl : public QObject, public CommControl {
  Q_OBJECT

 public:
  explicit QtCommControl(QObject* parent = nullptr);
  ~QtCommControl() override;

  std::int16_t CommPort() const override { return port_; }
  Status setCommPort(int port) override;
  std::string Device() const override { return device_; }
  Status setDevice(const std::string& device) override;
  bool DeviceExists(const std::string& device) const override { return serialDeviceExists(device); }
  std::string Settings() const override { return formatSettings(settings_); }
  Status setSettings(const std::string& settings) override;
  bool PortOpen() const override { return serial_.isOpen(); }
  Status setPortOpen(bool open) override;
  Status Output(std::string_view data) override;
  std::string Input() override;
  int CommEvent() const override { return event_; }
  int OutBufferCount() const override;
  std::string ErrorText() const override { return errorText_; }
  void setReceivedShown(bool shown) override { receivedShown_ = shown; }

  // Every component's bytes that came and were not told yet (held, waiting in the device, or
  // with their event still queued), raised now as their receive event; a hold with nothing
  // waiting goes on. For the event loop to call before it ticks a timer of the program or
  // hands it a user's command.
  static void handOverHeld();
  // How long reads are held after an event of a held stream.
  int holdMs() const { return receivedShown_ ? kReadHoldMs : kUnshownReadHoldMs; }

  // The device path the next open uses: the chosen device, or the one the port number names.
  std::string device() const { return device_.empty() ? deviceForPort(port_) : device_; }
  // Whether the open device reports modem lines and error counters.
  bool watchesModemLines() const { return modemLines_; }
  bool watchesErrorCounters() const { return errorCounters_; }

  static constexpr int kMaxPendingOutput = 64 * 1024;
  // How often the modem lines and the driver's counters are looked at. A line that changes and
  // changes back between two looks is still told where the driver counts its changes, and
  // receive errors are told with the bytes they came with, so the look need not be frequent:
  // four wake-ups a second on a laptop's battery instead of twenty.
  static constexpr int kLineWatchMs = 250;
  // Longer than a frame (WindowView::kFrameMs), so each held event's text is shown at its end,
  // and short enough to have received text on screen within 60 ms (a frame takes a millisecond
  // or two). Each held event costs its wake-up and its frame: the longer the hold, the fewer.
  static constexpr int kReadHoldMs = 55;
  // While the received text is not on screen, only the fields, lamps and grid of the poll
  // panel show what comes: the grid follows its own timer, and the rest is no later than a
  // person watching a panel notices. The lamps are held lit longer than this
  // (LampPainter::kHoldMs), so the receive lamp stays lit from one held read to the next.
  static constexpr int kUnshownReadHoldMs = 200;
  static constexpr qint64 kReadHoldBelow = 2048;
  static constexpr int kRateWindowMs = 100;

 private:
  void receiveLater();
  void raiseReceived();
  void onError(QSerialPort::SerialPortError error);
  Status apply(const LineSettings& settings);
  std::string openFailureText(QSerialPort::SerialPortError error) const;
  void raiseEvent(int code);
  // Raises the event from the event loop, never inside the handler that caused it.
  void postEvent(int code);
  void startWatching();
  void watchLines();
  // QSerialPort's notifier for incoming data: paused while reads are held back.
  QSocketNotifier* readNotifier();
  void holdReads(int ms);
  void resumeReads();
  void handOver();
  // Reads into QSerialPort what waits in the device, raising nothing.
  void pullFromDevice();
  // Every component there is, for handOverHeld().
  static std::vector<QtCommControl*>& components();
  // Bytes the device holds that QSerialPort has not read yet (0 where that is not known).
  qint64 waitingInDevice() const;

  // Reads the driver's counters into `out`; false where the driver keeps none.
  bool readCounters(LineLook& out) const;
  LineLook look();

  QSerialPort serial_;
  std::int16_t port_ = kDefaultPort;
  std::string device_;
  LineSettings settings_;
  int event_ = 0;
  std::string errorText_;
  QTimer lineWatch_;
  QTimer readHold_;
  QPointer<QSocketNotifier> readNotifier_;
  bool modemLines_ = false;
  bool errorCounters_ = false;
  LineLook lastLook_;
  bool txFullReported_ = false;
  bool receivePending_ = false;
  bool streaming_ = false;  // reads are held after each event
  bool pulling_ = false;    // the hold's end reads the device itself
  bool receivedShown_ = true;
  QElapsedTimer sinceRaised_;
  QElapsedTimer clock_;  // started with the component: the read rate's time
  ReadRate rate_{kReadHoldBelow, kRateWindowMs};
  std::string leftover_;  // read before the device went away, not yet taken by Input()
};

}  // namespace kestrava::link
