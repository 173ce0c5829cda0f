#pragma once

// The program as main() builds it, on the Qt platform with the machine's serial component, for
// the benchmarks that take a real line: the terminal window shown (or only loaded), its port
// opened from the CommPort menu and a log opened from the File menu, the file dialog answered
// with a path the benchmark names.

#include <memory>
#include <string>

#include "link/form1.h"
#include "link/qt/qt_comm_control.h"
#include "shell/app.h"
#include "ui/qt_platform.h"
#include "ui/views.h"

namespace kestrava::bench {

// The Qt platform whose file dialog chooses `answer` at once.
class AnsweringPlatform : public ui::QtPlatform {
 public:
  std::string answer;
  form::FileDialogResult showOpenDialog(const form::FileDialogSpec&) override {
    form::FileDialogResult r;
    r.cancelled = false;
    r.error = 0;
    r.path = answer;
    r.fileTitle = answer.substr(answer.find_last_of('/') + 1);
    return r;
  }
};

// `Comm` is the serial component, QtCommControl or one derived from it. The port is the device
// that KESTRAVA_COM1 names.
template <class Comm = link::QtCommControl>
struct RealLineProgram {
  AnsweringPlatform platform;
  Comm* port = nullptr;
  App app{platform, [this] {
            auto made = std::make_unique<Comm>();
            port = made.get();
            return made;
          }};
  ui::Views views{app};
  Form1* form1 = nullptr;

  explicit RealLineProgram(bool shown = true) {
    platform.setHandOver(&link::QtCommControl::handOverHeld);
    if (shown) app.setObserver(&views);
    app.dispatch([&] { form1 = &app.showWindow(app.form1()); });
    app.dispatch([&] { form1->MOpen.click(); });
  }
  ~RealLineProgram() {
    if (form1->LogFileNo != 0) app.dispatch([&] { form1->MCloseLog.click(); });
    app.dispatch([&] { (void)form1->MSComm1.setPortOpen(false); });
    app.setObserver(nullptr);
  }
  // File > Open Log File..., the dialog answered with `path`.
  void openLog(const std::string& path) {
    platform.answer = path;
    app.dispatch([&] { form1->MOpenLog.click(); });
  }
};

}  // namespace kestrava::bench
