/*
 * Lists the serial ports QSerialPortInfo reports, copying each one's device name, description,
 * maker, serial number and any USB IDs into a PortInfo. It also checks whether a typed device is
 * present: on Windows by matching it against that same port list, elsewhere by looking for the
 * path in the file system.
 */
#include "link/qt/qt_port_list.h"

#include <QFileInfo>
#include <QSerialPortInfo>

namespace kestrava::link {

std::vector<PortInfo> QtPortList::ports() {
  std::vector<PortInfo> found;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    PortInfo port;
#ifdef _WIN32
    port.device = info.portName().toStdString();  // COM7: what the user types
#else
    port.device = info.systemLocation().toStdString();
#endif
    port.description = info.description().toStdString();
    port.manufacturer = info.manufacturer().toStdString();
    port.serialNumber = info.serialNumber().toStdString();
    // Vendor and product IDs are copied only when the port reports them; otherwise PortInfo keeps
    // whatever it starts with.
    if (info.hasVendorIdentifier()) port.vendorId = info.vendorIdentifier();
    if (info.hasProductIdentifier()) port.productId = info.productIdentifier();
    found.push_back(std::move(port));
  }
  return found;
}

bool serialDeviceExists(const std::string& device) {
#ifdef _WIN32
  const QString name = QString::fromStdString(device);
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    if (info.portName().compare(name, Qt::CaseInsensitive) == 0 ||
        info.systemLocation().compare(name, Qt::CaseInsensitive) == 0) {
      return true;
    }
  }
  return false;
#else
  return QFileInfo::exists(QString::fromStdString(device));
#endif
}

}  // namespace kestrava::link
