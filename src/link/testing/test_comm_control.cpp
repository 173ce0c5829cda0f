/*
 * Scripted serial component for the tests: the test pushes received text and events in, and reads
 * back what was written along with the clock's time at each write. Output counts bytes as pending
 * only while draining is off, and closing the port or losing the device zeroes that count. Input
 * hands over the whole inbox at once.
 */
#include "link/testing/test_comm_control.h"

#include "link/serial_settings.h"

namespace kestrava::link::testing {

TestCommControl::TestCommControl(std::function<std::int64_t()> clock) : clock_(std::move(clock)) {}

void TestCommControl::receive(std::string_view chunk) {
  inbox_.append(chunk);
  raiseEvent(comm::kEvReceive);
}

void TestCommControl::raiseEvent(int code) {
  event_ = code;
  raise();
}

void TestCommControl::loseDevice(std::string text) {
  errorText_ = std::move(text);
  open_ = false;
  pending_ = 0;
  raiseEvent(comm::kEventDeviceLost);
}

void TestCommControl::setDraining(bool draining) {
  draining_ = draining;
  if (draining_) pending_ = 0;
}

std::string TestCommControl::sentText() const {
  std::string all;
  for (const Sent& s : sent_) all += s.data;
  return all;
}

Status TestCommControl::setCommPort(int port) {
  if (open_) return Status::failure("Port already open");
  if (port < 1 || port > 32767) return Status::failure("Invalid port number");
  port_ = static_cast<std::int16_t>(port);
  return Status::ok();
}

Status TestCommControl::setDevice(const std::string& device) {
  if (open_) return Status::failure("Port already open");
  if (!device.empty() && !DeviceExists(device)) {
    return Status::failure(missingDeviceText(device));
  }
  device_ = device;
  return Status::ok();
}

Status TestCommControl::setSettings(const std::string& settings) {
  std::string error;
  const auto parsed = parseSettings(settings, &error);
  if (!parsed) return Status::failure(error);
  settings_ = formatSettings(*parsed);
  return Status::ok();
}

Status TestCommControl::setPortOpen(bool open) {
  // Opening an open port fails; closing a closed one succeeds and counts no close.
  if (open == open_) return open ? Status::failure("Port already open") : Status::ok();
  // A refusedPort_ of 0 refuses every open; otherwise only opens of that number with no device
  // chosen are refused, so choosing a device lets the same number open.
  const bool refused = refusedPort_ == 0 || (refusedPort_ == port_ && device_.empty());
  if (open && refuseOpen_ && refused) return Status::failure(*refuseOpen_);
  open_ = open;
  if (open) {
    ++opens_;
  } else {
    ++closes_;
    pending_ = 0;
    // Received text not yet taken is dropped with the close, so a later Input returns empty.
    inbox_.clear();
  }
  return Status::ok();
}

Status TestCommControl::Output(std::string_view data) {
  if (!open_) {
    ++refusedOutputs_;
    return Status::failure("Port is not open");
  }
  sent_.push_back({std::string(data), clock_()});
  if (!draining_) pending_ += static_cast<int>(data.size());
  if (onOutput) onOutput(sent_.back().data);
  return Status::ok();
}

std::string TestCommControl::Input() {
  std::string taken;
  taken.swap(inbox_);
  return taken;
}

}  // namespace kestrava::link::testing
