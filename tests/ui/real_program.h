#pragma once

#include <QApplication>
#include <memory>
#include <string>

#include "link/form1.h"
#include "link/qt/qt_comm_control.h"
#include "shell/app.h"
#include "ui/qt_platform.h"
#include "ui/views.h"
#include "ui/widgets/terminal_view.h"

namespace kestrava::ui::testing {

// The program with the real serial component on port 1, pointed at `device`, its terminal
// window shown, on the Qt platform (or one derived from it).
template <class Platform = QtPlatform>
struct RealProgramOn {
  Platform platform;
  App app{platform, [] { return std::make_unique<link::QtCommControl>(); }};
  Views views{app};
  Form1* f = nullptr;
  QWidget* form1 = nullptr;
  TerminalView* term = nullptr;

  explicit RealProgramOn(const std::string& device) {
    qputenv("KESTRAVA_COM1", QByteArray::fromStdString(device));
    platform.setHandOver(&link::QtCommControl::handOverHeld);
    app.setObserver(&views);
    app.dispatch([&] { f = &app.showWindow(app.form1()); });
    form1 = views.viewOf(*f);
    term = form1->findChild<TerminalView*>("Term");
  }
  ~RealProgramOn() {
    app.dispatch([&] { (void)f->MSComm1.setPortOpen(false); });
    app.setObserver(nullptr);
    qunsetenv("KESTRAVA_COM1");
  }
  std::string shownTerm() const { return fromDisplay(term->toPlainText()); }
};
using RealProgram = RealProgramOn<>;

}  // namespace kestrava::ui::testing
