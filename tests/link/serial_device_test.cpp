// The port field's devices with the real serial component: the settings window's core on the
// virtual platform (boxes recorded), QSerialPort on pseudo-terminals.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryFile>
#include <cstdlib>
#include <memory>

#include "link/config_scrn.h"
#include "link/form1.h"
#include "link/qt/qt_comm_control.h"
#include "runtime/testing/virtual_platform.h"
#include "shell/app.h"
#include "support/pty.h"
#include "support/qt_loop.h"

namespace kestrava {
namespace {

using testing::Pty;
using testing::runUntil;

class SerialDevice : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::ensureQtApplication(); }
  void SetUp() override {
    ::unsetenv("KESTRAVA_COM1");
    app.dispatch([&] { form = &app.showWindow(app.form1()); });
  }
  void TearDown() override {
    app.dispatch([&] { (void)form->MSComm1.setPortOpen(false); });
    ::unsetenv("KESTRAVA_COM1");
  }

  // Types `text` into "Comm Port" of the settings window and closes it.
  void typePort(const std::string& text) {
    app.dispatch([&] { form->MSettings.click(); });
    ConfigScrn* w = app.find<ConfigScrn>();
    ASSERT_NE(w, nullptr);
    app.dispatch([&] { w->Text2.setText(text); });
    app.dispatch([&] { app.userClose(*w); });
  }
  std::string fieldShown() {
    app.dispatch([&] { form->MSettings.click(); });
    const std::string text = app.find<ConfigScrn>()->Text2.text();
    app.dispatch([&] { app.userClose(*app.find<ConfigScrn>()); });
    return text;
  }
  void openPort() {
    app.dispatch([&] { form->MOpen.click(); });
  }
  std::string boxes() const {
    std::string all;
    for (const auto& shown : platform.boxes()) all += shown.box.text + "\n";
    return all;
  }
  // Whether a command sent now reaches the far end of `pty`.
  bool reaches(Pty& pty) {
    app.dispatch([&] { form->Command1.click(); });  // "pmi 1" sends pmii
    std::string far;
    runUntil([&] { return (far += pty.read(5)).find("pmii\r") != std::string::npos; }, 2000);
    return far.find("pmii\r") != std::string::npos;
  }

  form::testing::VirtualPlatform platform;
  App app{platform, [] { return std::make_unique<link::QtCommControl>(); }};
  Form1* form = nullptr;
};

TEST_F(SerialDevice, ATypedPathOrBareNameOpensAPseudoTerminalWithoutTheEnvironment) {
  Pty pty;
  const std::string path = pty.devicePath();
  ASSERT_EQ(path.rfind("/dev/", 0), 0u) << path;
  for (const std::string& typed : {path, path.substr(5)}) {  // "/dev/pts/N" and "pts/N"
    typePort(typed);
    EXPECT_EQ(boxes(), "") << typed;
    openPort();
    ASSERT_TRUE(form->MSComm1.PortOpen()) << typed << "\n" << boxes();
    EXPECT_TRUE(form->MOpen.checked());
    EXPECT_EQ(form->MSComm1.CommPort(), 1);
    EXPECT_TRUE(reaches(pty)) << typed;
    pty.write("> PMII\r\n");
    EXPECT_TRUE(runUntil([&] { return form->Term.text().find("> PMII") != std::string::npos; }));
    app.dispatch([&] { form->Command2.click(); });  // reset: the live display stops
    openPort();
    EXPECT_FALSE(form->MSComm1.PortOpen());
    EXPECT_EQ(fieldShown(), path) << "the settings window shows the device next time";
  }
}

TEST_F(SerialDevice, ANumberStillOpensItsOwnDeviceAndADeviceTakesItsPlace) {
  Pty numbered;
  Pty typed;
  ::setenv("KESTRAVA_COM1", numbered.devicePath().c_str(), 1);
  typePort(typed.devicePath());
  openPort();
  EXPECT_TRUE(reaches(typed)) << boxes();
  openPort();
  typePort("1");
  openPort();
  EXPECT_TRUE(reaches(numbered)) << boxes();
  EXPECT_EQ(boxes(), "");
}

// A device chosen by name that goes away is named as it was chosen: no port number that stood
// for something else.
TEST_F(SerialDevice, ADeviceChosenByNameThatGoesAwayIsNamedAsChosen) {
  Pty pty;
  typePort(pty.devicePath());
  openPort();
  ASSERT_TRUE(form->MSComm1.PortOpen()) << boxes();
  pty.closeFarEnd();
  ASSERT_TRUE(runUntil([&] { return !platform.boxes().empty(); }, 2000));
  const std::string text = platform.boxes().back().box.text;
  EXPECT_NE(text.find("The serial device " + pty.devicePath() + " is no longer there"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("(port"), std::string::npos) << text;
  EXPECT_FALSE(form->MSComm1.PortOpen());
}

TEST_F(SerialDevice, MissingAndUnusableDevicesGiveBoxesNamingThem) {
  // Nothing there: refused as the window closes; the port keeps its number.
  typePort("/dev/kestrava-no-such-device");
  ASSERT_EQ(platform.boxes().size(), 1u);
  EXPECT_EQ(platform.boxes()[0].box.text.rfind(
                link::missingDeviceText("/dev/kestrava-no-such-device") + "\n\n", 0),
            0u)
      << boxes();
  EXPECT_EQ(form->MSComm1.Device(), "");

  // There when chosen, gone when opened: the open says so and how to choose another.
  auto pty = std::make_unique<Pty>();
  const std::string gone = pty->devicePath();
  typePort(gone);
  pty.reset();
  openPort();
  ASSERT_EQ(platform.boxes().size(), 2u);
  const std::string& text = platform.boxes()[1].box.text;
  EXPECT_EQ(text.rfind("Cannot open " + gone + ": ", 0), 0u) << text;
  EXPECT_NE(text.find("CommPort > Settings"), std::string::npos) << text;
  EXPECT_FALSE(form->MOpen.checked());

  // A file that is no serial device.
  QTemporaryFile file;
  ASSERT_TRUE(file.open());
  const std::string plain = file.fileName().toStdString();
  typePort(plain);
  openPort();
  ASSERT_EQ(platform.boxes().size(), 3u) << boxes();
  EXPECT_EQ(platform.boxes()[2].box.text.rfind("Cannot open " + plain + ": ", 0), 0u) << boxes();
  EXPECT_FALSE(form->MSComm1.PortOpen());
}

// A setting the port refuses, typed while the line works: the port stays open on its device
// and keeps talking to it.
TEST_F(SerialDevice, ARefusedSettingKeepsTheWorkingPortOnItsDevice) {
  Pty pty;
  typePort(pty.devicePath());
  openPort();
  ASSERT_TRUE(form->MSComm1.PortOpen()) << boxes();
  struct Typed {
    const char* settings;
    const char* port;
    std::string refused;
  };
  for (const Typed& t : {Typed{"9600,x,8,1", "", "Invalid port settings \"9600,x,8,1\""},
                         Typed{"9600,n,8,1", "/dev/kestrava-no-such-device",
                               link::missingDeviceText("/dev/kestrava-no-such-device")}}) {
    app.dispatch([&] { form->MSettings.click(); });
    ConfigScrn* w = app.find<ConfigScrn>();
    ASSERT_NE(w, nullptr);
    app.dispatch([&] {
      w->Text1.setText(t.settings);
      if (*t.port) w->Text2.setText(t.port);
    });
    app.dispatch([&] { app.userClose(*w); });
    ASSERT_FALSE(platform.boxes().empty());
    const std::string text = platform.boxes().back().box.text;
    EXPECT_EQ(text.rfind(t.refused, 0), 0u) << text;
    EXPECT_NE(
        text.find("The port was left as it was: " + pty.devicePath() + " at 1200,n,8,1, open."),
        std::string::npos)
        << text;
    EXPECT_TRUE(form->MSComm1.PortOpen()) << t.settings;
    EXPECT_EQ(form->MSComm1.Settings(), "1200,n,8,1");
    EXPECT_EQ(form->MSComm1.Device(), pty.devicePath());
    EXPECT_TRUE(reaches(pty)) << t.settings;
    app.dispatch([&] { form->Command2.click(); });
  }
}

// A user without the right to the device (not in the dialout group) is told how to get it.
// Run as root, the test opens the device as the user nobody in a child process.
TEST_F(SerialDevice, AUserWithoutTheRightIsToldHowToGetIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
  Pty pty;
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeEnds[0]);
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(2);
    link::QtCommControl port;
    std::string text = port.setDevice(pty.devicePath()).text();
    const link::Status opened = port.setPortOpen(true);
    text += opened.text();
    (void)!::write(pipeEnds[1], text.data(), text.size());
    _exit(opened ? 1 : 0);
  }
  ::close(pipeEnds[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the open should have been refused: " << text;
  EXPECT_EQ(text.rfind("Cannot open " + pty.devicePath() + ": ", 0), 0u) << text;
  EXPECT_NE(text.find("dialout group"), std::string::npos) << text;
}

}  // namespace
}  // namespace kestrava
