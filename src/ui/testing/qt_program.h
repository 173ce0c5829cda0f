#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "link/testing/test_comm_control.h"
#include "link/testing/test_port_list.h"
#include "shell/app.h"
#include "ui/qt_platform.h"
#include "ui/views.h"

namespace kestrava::ui::testing {

// The Qt platform with a clock that a test can move forward: a deadline of the platform clock
// (the drain wait at close) passes at once instead of after seconds of real time. Qt's own
// timers keep real time.
class AdjustableClockPlatform : public QtPlatform {
 public:
  std::int64_t nowMs() override { return QtPlatform::nowMs() + aheadMs_; }
  void moveClockForward(std::int64_t ms) { aheadMs_ += ms; }

 private:
  std::int64_t aheadMs_ = 0;
};

// The program as main() builds it, on the Qt platform with its windows drawn, and the test
// serial component and port list in place of the machine's. For the Qt tests and the
// benchmarks.
struct QtProgram {
  AdjustableClockPlatform platform;
  link::testing::TestPortList ports;
  link::testing::TestCommControl* port = nullptr;  // the terminal window's, once it is loaded
  App app{platform,
          [this] {
            auto made = std::make_unique<link::testing::TestCommControl>(
                [this] { return platform.nowMs(); });
            port = made.get();
            return made;
          },
          &ports};
  Views views{app};

  QtProgram() { app.setObserver(&views); }
  ~QtProgram() { app.setObserver(nullptr); }

  // Loads and shows a window within a handler, as the menu does: `show(&App::form1)`.
  template <class Window>
  auto& show(Window window) {
    using W = std::remove_reference_t<std::invoke_result_t<Window, App&>>;
    W* shown = nullptr;
    app.dispatch([&] { shown = &app.showWindow(std::invoke(window, app)); });
    return *shown;
  }
};

}  // namespace kestrava::ui::testing
