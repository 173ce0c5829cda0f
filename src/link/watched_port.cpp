/*
 * Hooks the wrapped control's OnComm so EventComing hears each event code before raise() runs.
 */
#include "link/watched_port.h"

namespace kestrava::link {

WatchedPort::WatchedPort(std::unique_ptr<CommControl> port) : port_(std::move(port)) {
  port_->OnComm = [this] {
    if (EventComing) EventComing(port_->CommEvent());
    raise();
  };
}

WatchedPort::~WatchedPort() {
  port_->OnComm = nullptr;
}

}  // namespace kestrava::link
