#pragma once

#include <functional>
#include <memory>

#include "link/comm_control.h"

namespace kestrava::link {

// The terminal window's serial component as the window holds it: every operation passes to
// the component itself, and whoever watches is told of every change of the port, whichever
// route makes it (the menu, the settings window, an error box, the overrun restart, the close
// sequence), and of every event before the window handles it.
class WatchedPort : public CommControl {
 public:
  explicit WatchedPort(std::unique_ptr<CommControl> port);
  ~WatchedPort() override;

  std::int16_t CommPort() const override { return port_->CommPort(); }
  Status setCommPort(int port) override { return told(port_->setCommPort(port)); }
  std::string Device() const override { return port_->Device(); }
  Status setDevice(const std::string& device) override { return told(port_->setDevice(device)); }
  bool DeviceExists(const std::string& device) const override {
    return port_->DeviceExists(device);
  }
  std::string Settings() const override { return port_->Settings(); }
  Status setSettings(const std::string& settings) override {
    return told(port_->setSettings(settings));
  }
  bool PortOpen() const override { return port_->PortOpen(); }
  Status setPortOpen(bool open) override { return told(port_->setPortOpen(open)); }
  Status Output(std::string_view data) override { return port_->Output(data); }
  std::string Input() override { return port_->Input(); }
  int CommEvent() const override { return port_->CommEvent(); }
  int OutBufferCount() const override { return port_->OutBufferCount(); }
  std::string ErrorText() const override { return port_->ErrorText(); }
  void setReceivedShown(bool shown) override { port_->setReceivedShown(shown); }

  // After an open, a close or a change of port, device or settings, refused ones included.
  std::function<void()> StateChanged;
  // With the code of each event, before OnComm.
  std::function<void(int code)> EventComing;

 private:
  Status told(Status status) {
    if (StateChanged) StateChanged();
    return status;
  }

  std::unique_ptr<CommControl> port_;
};

}  // namespace kestrava::link
