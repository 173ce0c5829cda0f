/*
 * Sorts QSerialPort errors into those that mean a lost device, and trims the port's error string
 * so it can sit inside a sentence.
 */
#include "link/qt/serial_errors.h"

namespace kestrava::link {

bool meansDeviceGone(QSerialPort::SerialPortError error) {
  switch (error) {
    case QSerialPort::ReadError:
    case QSerialPort::ResourceError:
      return true;
#ifdef _WIN32
    case QSerialPort::PermissionError:
      return true;
#endif
    default:
      return false;
  }
}

std::string systemErrorText(const QSerialPort& port) {
  QString text = port.errorString().trimmed();
  while (text.endsWith('.')) text.chop(1);
  return text.toStdString();
}

}  // namespace kestrava::link
