/*
 * Builds the program's windows on request. Each accessor passes load a factory that makes its
 * window, and Form1's factory also takes a new comm control from the factory given at
 * construction. ConfigScrn's factory calls form1() for its MSComm1, and passes the given port
 * list, or one that lists no ports when none was given.
 */
#include "shell/app.h"

#include "link/config_scrn.h"
#include "link/form1.h"
#include "replay/replay.h"
#include "shell/form3.h"
#include "shell/form5.h"
#include "shell/frm_login.h"

namespace kestrava {

namespace {

class NoPorts : public link::PortList {
 public:
  std::vector<link::PortInfo> ports() override { return {}; }
};

}  // namespace

App::App(form::Platform& platform, CommControlFactory makeCommControl, link::PortList* ports)
    : form::Application(platform), makeCommControl_(std::move(makeCommControl)), ports_(ports) {}

App::~App() = default;

Form5& App::form5() {
  return load<Form5>([this] { return std::make_unique<Form5>(*this); });
}
frmLogin& App::login() {
  return load<frmLogin>([this] { return std::make_unique<frmLogin>(*this); });
}
Form3& App::form3() {
  return load<Form3>([this] { return std::make_unique<Form3>(*this); });
}
Form1& App::form1() {
  return load<Form1>([this] { return std::make_unique<Form1>(*this, makeCommControl_()); });
}
Replay& App::replay() {
  return load<Replay>([this] { return std::make_unique<Replay>(*this); });
}

}  // namespace kestrava

namespace kestrava {

ConfigScrn& App::configScrn() {
  return load<ConfigScrn>([this] {
    // The instance is static, so the empty port list passed when ports_ is null stays alive for as
    // long as the program runs.
    static NoPorts none;
    return std::make_unique<ConfigScrn>(*this, form1().MSComm1, ports_ ? *ports_ : none);
  });
}

}  // namespace kestrava
