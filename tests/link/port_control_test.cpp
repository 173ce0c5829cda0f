/*
 * Tests the main form's Open menu item, the settings window that changes the port, and the
 * port-number parser. Each test builds a Harness, drives the form through h.run, and then checks
 * the harness's port, the menu's check mark and the message boxes the platform recorded. The
 * harness's port can be told to refuse opens and to raise events. Closing the settings window
 * applies both typed fields to the port together, and reopens the port if it was open.
 */
#include <gtest/gtest.h>

#include "link/config_scrn.h"
#include "link/serial_settings.h"
#include "support/harness.h"

namespace kestrava {
namespace {

using form::Answer;
using testing::Harness;

// Two clicks on the item open and then close the port, and the check mark follows each time; a
// successful toggle shows no box.
TEST(PortOpen, TogglesThePortAndTheCheckMark) {
  Harness h;
  Form1& f = h.form1();
  h.run([&] { f.MOpen.click(); });
  EXPECT_TRUE(h.port->PortOpen());
  EXPECT_TRUE(f.MOpen.checked());
  h.run([&] { f.MOpen.click(); });
  EXPECT_FALSE(h.port->PortOpen());
  EXPECT_FALSE(f.MOpen.checked());
  EXPECT_TRUE(h.platform.boxes().empty());
}

// refuseOpen makes the next open fail with the given text, which the form must show word for word
// with the exclamation icon and an OK button, leaving the mark off.
TEST(PortOpen, AFailedOpenShowsTheComponentsTextAndNoMark) {
  Harness h;
  Form1& f = h.form1();
  h.port->refuseOpen("Cannot open port 1 (/dev/ttyS0): Permission denied.");
  h.run([&] { f.MOpen.click(); });
  ASSERT_EQ(h.platform.boxes().size(), 1u);
  EXPECT_EQ(h.platform.boxes()[0].box.text, "Cannot open port 1 (/dev/ttyS0): Permission denied.");
  EXPECT_EQ(h.platform.boxes()[0].box.icon, form::Icon::Exclamation);
  EXPECT_EQ(h.platform.boxes()[0].box.buttons, form::Buttons::OK);
  EXPECT_FALSE(f.MOpen.checked());
  EXPECT_FALSE(h.port->PortOpen());
}

// The CTS-timeout event raises an error box; answering it with Cancel leaves the port closed but
// the mark still checked, and the next click must open the port rather than uncheck it.
TEST(PortOpen, AfterTheErrorBoxClosedThePortTheMarkStaysAndTheNextUseOpens) {
  Harness h;
  Form1& f = h.form1();
  h.run([&] { f.MOpen.click(); });
  h.platform.answerNext(Answer::Cancel);
  h.run([&] { h.port->raiseEvent(link::comm::kEventCtsTimeout); });
  EXPECT_FALSE(h.port->PortOpen());
  EXPECT_TRUE(f.MOpen.checked());
  h.run([&] { f.MOpen.click(); });
  EXPECT_TRUE(h.port->PortOpen());
  EXPECT_TRUE(f.MOpen.checked());
}

// h is declared before f because f is bound to a form inside h, and members are initialised in
// declaration order.
class SettingsWindow : public ::testing::Test {
 protected:
  Harness h;
  Form1& f = h.form1();
  // Clicking Settings while the window is already shown returns that same window with its edits,
  // as a later test checks.
  ConfigScrn& open() {
    h.run([&] { f.MSettings.click(); });
    ConfigScrn* w = h.app.find<ConfigScrn>();
    EXPECT_TRUE(w && w->shown());
    return *w;
  }
  // userClose is the user's close, the path that applies the fields to the port.
  void close(ConfigScrn& w) {
    h.run([&] { h.app.userClose(w); });
  }
};

TEST_F(SettingsWindow, LoadsFromThePortWithTheSettingsFieldFirst) {
  ConfigScrn& w = open();
  EXPECT_EQ(w.caption(), "Configure Comm Port");
  EXPECT_EQ(w.Text1.text(), "1200,n,8,1");
  EXPECT_EQ(w.Text2.text(), "1");
  // The Settings field has the focus and sits left of the port field.
  EXPECT_EQ(w.activeControl(), &w.Text1);
  EXPECT_EQ(w.Label1.caption(), "Settings");
  EXPECT_EQ(w.Label2.caption(), "Comm Port");
  EXPECT_LT(w.Text1.geometry().left, w.Text2.geometry().left);
  EXPECT_EQ(w.lblDevice.caption(), "Device: " + link::deviceForPort(1));
  // The device label follows the port field as it is typed, and port 0 gives "none".
  h.run([&] { w.Text2.setText("12"); });
  EXPECT_EQ(w.lblDevice.caption(), "Device: " + link::deviceForPort(12));
  h.run([&] { w.Text2.setText("0"); });
  EXPECT_EQ(w.lblDevice.caption(), "Device: none");
}

// Nothing is edited, yet closing with the port open still closes it once and opens it again, so
// opens counts 2 with the first click.
TEST_F(SettingsWindow, ClosingWithThePortOpenRestartsItWithTheSameValues) {
  h.run([&] { f.MOpen.click(); });
  ConfigScrn& w = open();
  close(w);
  EXPECT_EQ(h.port->closes(), 1);
  EXPECT_EQ(h.port->opens(), 2);
  EXPECT_TRUE(h.port->PortOpen());
  EXPECT_EQ(h.port->Settings(), "1200,n,8,1");
  EXPECT_EQ(h.port->CommPort(), 1);
  EXPECT_EQ(h.app.find<ConfigScrn>(), nullptr);
  EXPECT_TRUE(h.platform.boxes().empty());
}

TEST_F(SettingsWindow, ClosingWithThePortClosedAppliesAndLeavesItClosed) {
  ConfigScrn& w = open();
  h.run([&] {
    w.Text1.setText("9600,e,7,2");
    // The blanks around " 3 " are accepted and the number 3 is applied, with no open because the
    // port was closed.
    w.Text2.setText(" 3 ");
  });
  close(w);
  EXPECT_FALSE(h.port->PortOpen());
  EXPECT_EQ(h.port->Settings(), "9600,e,7,2");
  EXPECT_EQ(h.port->CommPort(), 3);
  EXPECT_EQ(h.port->opens(), 0);
  // A window opened after a close is built anew, and its field shows the applied port without the
  // blanks.
  ConfigScrn& again = open();
  EXPECT_EQ(again.Text2.text(), "3") << "created anew with fresh values";
}

TEST_F(SettingsWindow, ShowingItAgainBringsItForwardWithTheEditsKept) {
  ConfigScrn& w = open();
  h.run([&] { w.Text1.setText("4800,n,8,1"); });
  ConfigScrn& same = open();
  EXPECT_EQ(&same, &w);
  EXPECT_EQ(same.Text1.text(), "4800,n,8,1");
}

// The two typed fields, and a piece of text the resulting box must contain.
struct Refusal {
  const char* settings;
  const char* port;
  const char* boxContains;
};

// Lets gtest print the two typed fields when a case fails; boxContains is left out.
void PrintTo(const Refusal& r, std::ostream* os) {
  *os << '"' << r.settings << "\" \"" << r.port << '"';
}

class SettingsRefused : public SettingsWindow, public ::testing::WithParamInterface<Refusal> {
 protected:
  void typeAndClose(const Refusal& r) {
    ConfigScrn& w = open();
    h.run([&] {
      w.Text1.setText(r.settings);
      w.Text2.setText(r.port);
    });
    close(w);
  }
  // Expects exactly one box and returns the last one recorded.
  const form::MessageBoxSpec& theBox() {
    EXPECT_EQ(h.platform.boxes().size(), 1u);
    return h.platform.boxes().back().box;
  }
};

// A refused field is found before the port is touched: the working port stays open with its
// earlier values, and the box says what was refused and that the port was left as it was.
TEST_P(SettingsRefused, TheOpenPortKeepsWorkingWithItsEarlierValues) {
  const Refusal& r = GetParam();
  h.run([&] { f.MOpen.click(); });
  typeAndClose(r);
  const auto& box = theBox();
  EXPECT_NE(box.text.find(r.boxContains), std::string::npos) << box.text;
  EXPECT_NE(box.text.find("\n\nThe port was left as it was: port 1 (" + link::deviceForPort(1) +
                          ") at 1200,n,8,1, open."),
            std::string::npos)
      << box.text;
  EXPECT_EQ(box.icon, form::Icon::Exclamation);
  EXPECT_TRUE(h.port->PortOpen());
  EXPECT_EQ(h.port->closes(), 0) << "the port was not touched";
  EXPECT_EQ(h.port->Settings(), "1200,n,8,1");
  EXPECT_EQ(h.port->CommPort(), 1);
  // The device name stays empty: the refused port field was not applied.
  EXPECT_EQ(h.port->Device(), "");
  EXPECT_TRUE(f.MOpen.checked());
  EXPECT_FALSE(h.app.ended());
  EXPECT_EQ(h.app.find<ConfigScrn>(), nullptr);
  // Command1 still sends "pmii\r" on the untouched port.
  h.run([&] { f.Command1.click(); });
  EXPECT_EQ(h.port->sentText(), "pmii\r") << "the port still works";
}

// With the port closed a refused field applies nothing either: neither field half-applied.
TEST_P(SettingsRefused, AClosedPortKeepsItsEarlierValues) {
  const Refusal& r = GetParam();
  typeAndClose(r);
  const auto& box = theBox();
  EXPECT_NE(box.text.find(r.boxContains), std::string::npos) << box.text;
  EXPECT_NE(box.text.find("left as it was: port 1 (" + link::deviceForPort(1) +
                          ") at 1200,n,8,1, closed."),
            std::string::npos)
      << box.text;
  EXPECT_FALSE(h.port->PortOpen());
  EXPECT_EQ(h.port->Settings(), "1200,n,8,1");
  EXPECT_EQ(h.port->CommPort(), 1);
  EXPECT_EQ(h.port->Device(), "");
}

// Covers a missing device, a fraction, zero, a number above 32767, an empty field, a bad parity
// letter with ports 1 and 2, and a bad parity letter with a bad port, where both refusals are
// reported, parity first. Cases are named by index, Case0 to Case7.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsRefused,
    ::testing::Values(Refusal{"9600,n,8,1", "/dev/kestrava-none",
                              "There is no serial device /dev/kestrava-none"},
                      Refusal{"9600,n,8,1", "3.5", "Invalid port number \"3.5\""},
                      Refusal{"9600,n,8,1", "0", "Invalid port number \"0\""},
                      Refusal{"9600,n,8,1", "40000", "from 1 to 32767"},
                      Refusal{"9600,n,8,1", "", "Invalid port number"},
                      Refusal{"9600,x,8,1", "1", "parity"}, Refusal{"9600,x,8,1", "2", "parity"},
                      Refusal{"1200,x,8,1", "-2", "m or s\nInvalid port number \"-2\""}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Values that pass the checks and still fail to open (the device is busy): the earlier values
// go back and the port opens with them again; when that fails too, the box says so.
TEST_F(SettingsWindow, AReopenThatFailsPutsTheEarlierValuesBack) {
  h.run([&] { f.MOpen.click(); });
  ConfigScrn& w = open();
  // Only opens of port 2 are refused, so going back to port 1 succeeds. The box shows the device's
  // text, a blank line, and then how the port was opened again.
  h.port->refuseOpenOfPort(2, "Cannot open port 2 (/dev/ttyS1): Permission denied.");
  h.run([&] {
    w.Text1.setText("9600,n,8,1");
    w.Text2.setText("2");
  });
  close(w);
  ASSERT_EQ(h.platform.boxes().size(), 1u);
  EXPECT_EQ(h.platform.boxes()[0].box.text,
            "Cannot open port 2 (/dev/ttyS1): Permission denied.\n\nThe port was opened again as "
            "it was: port 1 (" +
                link::deviceForPort(1) + ") at 1200,n,8,1, open.");
  EXPECT_TRUE(h.port->PortOpen());
  EXPECT_EQ(h.port->CommPort(), 1);
  EXPECT_EQ(h.port->Settings(), "1200,n,8,1");
}

TEST_F(SettingsWindow, AReopenThatFailsEvenAsItWasLeavesThePortClosedAndSaysSo) {
  h.run([&] { f.MOpen.click(); });
  ConfigScrn& w = open();
  // This refusal covers every open, so the restore fails as well and its text appears a second
  // time in the parentheses.
  h.port->refuseOpen("Cannot open: the adapter is gone.");
  h.run([&] { w.Text2.setText("2"); });
  close(w);
  ASSERT_EQ(h.platform.boxes().size(), 1u);
  EXPECT_EQ(h.platform.boxes()[0].box.text,
            "Cannot open: the adapter is gone.\n\nThe port could not be opened again as it was "
            "(Cannot open: the adapter is gone.): port 1 (" +
                link::deviceForPort(1) + ") at 1200,n,8,1, closed.");
  EXPECT_FALSE(h.port->PortOpen());
  EXPECT_EQ(h.port->CommPort(), 1);
}

// Every input other than a whole number from 1 to 32767 gives 0. Blanks around the number and a
// plus sign are accepted, but an inner blank is not, and "99999999999" gives 0 rather than a
// wrapped value.
TEST(PortNumber, WholeNumbersFromOneTo32767WithBlanksAround) {
  struct Case {
    const char* text;
    int value;
  };
  for (const Case& c : {Case{" 3 ", 3}, Case{"+7", 7}, Case{"32767", 32767}, Case{"1", 1},
                        Case{"32768", 0}, Case{"0", 0}, Case{"-1", 0}, Case{"3.5", 0},
                        Case{"abc", 0}, Case{"", 0}, Case{"4 4", 0}, Case{"99999999999", 0}}) {
    EXPECT_EQ(parsePortNumber(c.text), c.value) << "'" << c.text << "'";
  }
}

}  // namespace
}  // namespace kestrava
