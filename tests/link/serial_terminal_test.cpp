/*
 * These tests run Form1 with a real QtCommControl on a pseudo-terminal that port 1 reaches through
 * KESTRAVA_COM1, while boxes and timers come from the virtual platform. SetUp wraps the port's
 * OnComm handler to count events and then clicks Open. Each test either writes at the far end and
 * waits with runUntil for the window's text, or reads what the window sent.
 */
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdlib>
#include <functional>
#include <memory>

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

// The terminal window's core with the real serial component on a pseudo-terminal; the boxes
// and timers are the virtual platform's.
class SerialTerminal : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::ensureQtApplication(); }
  void SetUp() override {
    pty = std::make_unique<Pty>();
    ::setenv("KESTRAVA_COM1", pty->devicePath().c_str(), 1);
    app.dispatch([&] { form = &app.showWindow(app.form1()); });
    auto handler = form->MSComm1.OnComm;
    // The form's own handler is copied and called after counting, so behaviour is unchanged and
    // every event from the open onward is counted.
    form->MSComm1.OnComm = [this, handler] {
      ++events;
      handler();
    };
    app.dispatch([&] { form->MOpen.click(); });
    // On failure the last box, if any, tells why the open was refused.
    ASSERT_TRUE(form->MSComm1.PortOpen())
        << (platform.boxes().empty() ? std::string() : platform.boxes().back().box.text);
  }
  void TearDown() override { ::unsetenv("KESTRAVA_COM1"); }

  form::testing::VirtualPlatform platform;
  App app{platform, [] { return std::make_unique<link::QtCommControl>(); }};
  std::unique_ptr<Pty> pty;
  Form1* form = nullptr;
  int events = 0;
};

TEST_F(SerialTerminal, WhatTheControllerSendsReachesTermAndTheFrameWindowFiltered) {
  pty->write("PMI #\r\nAB\r\nC\bD\n");
  ASSERT_TRUE(runUntil([&] { return form->Term.text().size() >= 12; }));
  // 7 + 4 + 1 = 12 characters: the backspace erased "C" and the lone trailing "\n" left nothing.
  EXPECT_EQ(form->Term.text(), "PMI #\r\nAB\r\nD");
  EXPECT_EQ(form->Text1.text(), "PMI #\r\nAB\r\nD");
  EXPECT_EQ(form->Label4.backColor(), form::kDarkRed);
}

TEST_F(SerialTerminal, KeysAndCommandsReachTheFarEndByteForByte) {
  // The key goes out as 'K' ahead of "pmii\r", so the far end reads six bytes in that order.
  app.dispatch([&] { form->pressKey(&form->Term, 'K', form::kShiftMask, 'K'); });
  app.dispatch([&] { (void)form->MSComm1.Output("pmii\r"); });
  std::string far;
  ASSERT_TRUE(runUntil([&] {
    far += pty->read(10);
    return far.size() >= 6;
  }));
  EXPECT_EQ(far, "Kpmii\r");
  EXPECT_EQ(form->Term.text(), "") << "typed keys go out, the echo would come back";
}

TEST_F(SerialTerminal, PullingTheFarEndGivesOneBoxAClosedPortAndNoSpin) {
  pty->write("partial answer");
  ASSERT_TRUE(runUntil([&] { return form->Term.text() == "partial answer"; }));
  const int before = events;
  pty->closeFarEnd();
  ASSERT_TRUE(runUntil([&] { return !platform.boxes().empty(); }));
  // A condition that never holds just lets 500 ms pass, so a repeating error would raise more
  // boxes or events.
  runUntil([] { return false; }, 500);  // a spinning error loop would show here
  ASSERT_EQ(platform.boxes().size(), 1u);
  const auto& box = platform.boxes()[0].box;
  EXPECT_NE(box.text.find(pty->devicePath()), std::string::npos) << box.text;
  EXPECT_EQ(box.title, "Kestrava");
  EXPECT_EQ(box.buttons, form::Buttons::OK);
  // Closing the far end raised exactly one OnComm event.
  EXPECT_EQ(events - before, 1);
  EXPECT_FALSE(form->MSComm1.PortOpen());
  EXPECT_FALSE(app.ended());

  // A fresh pseudo-terminal under the same port number; reopening keeps Term's earlier text and
  // appends to it.
  pty = std::make_unique<Pty>();
  ::setenv("KESTRAVA_COM1", pty->devicePath().c_str(), 1);
  app.dispatch([&] { form->MOpen.click(); });
  ASSERT_TRUE(form->MSComm1.PortOpen());
  EXPECT_TRUE(form->MOpen.checked());
  pty->write(" back");
  ASSERT_TRUE(runUntil([&] { return form->Term.text() == "partial answer back"; }));
}

}  // namespace
}  // namespace kestrava
