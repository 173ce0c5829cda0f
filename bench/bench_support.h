#pragma once

// What the benchmarks share: the process's CPU time, and the program on the Qt platform with
// its windows shown and a serial component that talks to nobody.

#include <sys/resource.h>

#include <memory>

#include "link/testing/test_comm_control.h"
#include "shell/app.h"
#include "ui/qt_platform.h"
#include "ui/window_view.h"

namespace kestrava::bench {

inline double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct ShownProgram {
  ui::QtPlatform platform;
  App app{platform, [this] {
            return std::make_unique<link::testing::TestCommControl>(
                [this] { return platform.nowMs(); });
          }};
  ui::Views views{app};
  ShownProgram() { app.setObserver(&views); }
  ~ShownProgram() { app.setObserver(nullptr); }

  // Shows a window as the menu would, and returns it.
  template <class W>
  W& show(W& window) {
    W* shown = nullptr;
    app.dispatch([&] { shown = &app.showWindow(window); });
    return *shown;
  }
};

}  // namespace kestrava::bench
