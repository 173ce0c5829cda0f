#pragma once

#include <QSerialPort>
#include <string>

namespace kestrava::link {

// Whether an error QSerialPort reports on an open port means the device went away (an adapter
// pulled, a pseudo-terminal's far end closed). Linux reports it as a read or resource error;
// Windows also as refused access (ERROR_ACCESS_DENIED from the pending read of a removed
// device), which on an open port has no other cause.
bool meansDeviceGone(QSerialPort::SerialPortError error);

// The system's words for the port's last error, to stand inside a sentence: Windows' messages
// end with a full stop, Linux's do not.
std::string systemErrorText(const QSerialPort& port);

}  // namespace kestrava::link
