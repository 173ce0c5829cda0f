#pragma once

#include <functional>
#include <memory>

#include "link/testing/test_comm_control.h"
#include "link/testing/test_port_list.h"
#include "shell/app.h"
#include "ui/qt_platform.h"
#include "ui/views.h"

namespace kestrava::ui::testing {

// The program as main() builds it, on the Qt platform with its windows drawn, and the test
// serial component and port list in place of the machine's. For the Qt tests and the
// benchmarks.
struct QtProgram {
  QtPlatform platform;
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
