/*
 * Checks the form runtime's controls on small windows that are loaded into an Application over a
 * VirtualPlatform. It covers option buttons, the scroll bar's range, Enter and Esc routing, the
 * order of key events, focus rules and menu items. Each test sets its handlers as lambdas that
 * count or record their calls, drives the controls directly or through pressKey, and then checks
 * what was recorded.
 */
#include <gtest/gtest.h>

#include "runtime/application.h"
#include "runtime/testing/virtual_platform.h"

namespace kestrava::form {
namespace {

// The constructor registers ok as the default button and cancel as the cancel button, which makes
// Enter and Esc go to them. field is a single-line box and memo a multi-line one.
struct PanelWindow : Window {
  explicit PanelWindow(Application& app) : Window(app, "W", "W") {
    setDefaultButton(ok);
    setCancelButton(cancel);
  }
  OptionButton fast{*this, "Option1", {}, "Fast"};
  OptionButton slow{*this, "Option3", {}, "Slow"};
  HScrollBar bar{*this, "HScroll1", {}, 1000, 0, 1000};
  TextBox field{*this, "field", {}, false};
  TextBox memo{*this, "memo", {}, true};
  Button ok{*this, "ok", {}, "OK"};
  Button cancel{*this, "cancel", {}, "Cancel"};
};

class ControlsTest : public ::testing::Test {
 protected:
  testing::VirtualPlatform platform;
  Application app{platform};
  PanelWindow& w = app.load<PanelWindow>([this] { return std::make_unique<PanelWindow>(app); });
};

// Selecting fast clears slow and runs fast's Click once. Setting true again is no change, but
// userClick always runs Click.
TEST_F(ControlsTest, SelectingAnOptionClearsTheOthersAndClicksOnlyOnChange) {
  int fastClicks = 0;
  w.fast.Click = [&] { ++fastClicks; };
  w.slow.setValue(true);
  w.fast.setValue(true);
  EXPECT_TRUE(w.fast.value());
  EXPECT_FALSE(w.slow.value());
  w.fast.setValue(true);
  EXPECT_EQ(fastClicks, 1) << "selecting the selected option again is no change";
  w.fast.userClick();
  EXPECT_EQ(fastClicks, 2) << "a click of the user always runs Click";
}

// Although the bar was built with 1000 above 0, values stay within 0 to 1000: the second 500 is no
// change, -20 becomes 0 and 5000 becomes 1000, and Change runs for each of these three.
TEST_F(ControlsTest, ScrollBarWithMinAboveMaxKeepsValuesInsideAndReportsChanges) {
  std::vector<int> seen;
  w.bar.Change = [&] { seen.push_back(w.bar.value()); };
  w.bar.setValue(500);
  w.bar.setValue(500);
  w.bar.setValue(-20);
  w.bar.setValue(5000);
  EXPECT_EQ(seen, (std::vector<int>{500, 0, 1000}));
}

// In the single-line field, Enter clicks ok and Esc clicks cancel without ever reaching the
// field's KeyDown. In memo, Enter inserts CR LF at the caret instead.
TEST_F(ControlsTest, EnterAndEscapeGoToTheDefaultAndCancelButtons) {
  int oks = 0, cancels = 0, keyDowns = 0;
  w.ok.Click = [&] { ++oks; };
  w.cancel.Click = [&] { ++cancels; };
  w.field.KeyDown = [&](int, int) { ++keyDowns; };
  w.pressKey(&w.field, kKeyReturn, 0, 13);
  w.pressKey(&w.field, kKeyEscape, 0, 27);
  EXPECT_EQ(oks, 1);
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(keyDowns, 0);
  w.memo.setSelStart(0);
  w.pressKey(&w.memo, kKeyReturn, 0, 13);
  EXPECT_EQ(oks, 1) << "Enter in a multi-line box is a new line";
  EXPECT_EQ(w.memo.text(), "\r\n");
}

// Without a default or cancel button, Enter and Esc are keys like any other: the focused
// control's key-down handling takes them. With one, a focused button still takes Enter itself
// (it clicks), while Esc goes to the cancel button.
TEST_F(ControlsTest, EnterAndEscapeReachTheFocusedControlWhereNoButtonTakesThem) {
  // BareWindow registers no default or cancel button, so Enter and Esc reach the focused control's
  // KeyDown, even with Shift held.
  struct BareWindow : Window {
    explicit BareWindow(Application& app) : Window(app, "B", "B") {}
    TextBox field{*this, "field", {}, false};
    Button step{*this, "step", {}, "-->"};
  };
  BareWindow& bare = app.load<BareWindow>([this] { return std::make_unique<BareWindow>(app); });
  std::vector<std::string> seen;
  int stepClicks = 0;
  bare.field.KeyDown = [&](int code, int) { seen.push_back("field " + std::to_string(code)); };
  bare.step.KeyDown = [&](int code, int) { seen.push_back("step " + std::to_string(code)); };
  bare.step.Click = [&] { ++stepClicks; };
  bare.pressKey(&bare.field, kKeyReturn, 0, 13);
  bare.pressKey(&bare.field, kKeyEscape, 0, 27);
  bare.pressKey(&bare.step, kKeyEscape, kShiftMask, 27);
  bare.pressKey(&bare.step, kKeyReturn, 0, 13);
  EXPECT_EQ(seen, (std::vector<std::string>{"field 13", "field 27", "step 27", "step 13"}));
  EXPECT_EQ(stepClicks, 1) << "Enter on a button clicks it";

  int oks = 0, cancels = 0, cancelKeys = 0;
  w.ok.Click = [&] { ++oks; };
  w.cancel.Click = [&] { ++cancels; };
  w.ok.KeyDown = [&](int, int) { ++cancelKeys; };
  // In the panel window, Esc with ok focused still clicks cancel, and Enter with cancel focused
  // clicks cancel itself, not the default ok.
  w.pressKey(&w.ok, kKeyEscape, 0, 27);
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(cancelKeys, 0) << "Esc belongs to the cancel button";
  w.pressKey(&w.cancel, kKeyReturn, 0, 13);
  EXPECT_EQ(cancels, 2) << "a focused button takes Enter itself";
  EXPECT_EQ(oks, 0);
}

// KeyDown receives the key code and the shift mask, here 1. KeyPress runs after it, and then the
// character goes into the text.
TEST_F(ControlsTest, OtherKeysReachKeyDownThenKeyPress) {
  std::vector<std::string> order;
  w.field.KeyDown = [&](int code, int shift) {
    order.push_back("down " + std::to_string(code) + "/" + std::to_string(shift));
  };
  w.field.KeyPress = [&](int& code) { order.push_back("press " + std::to_string(code)); };
  w.pressKey(&w.field, 'A', kShiftMask, 'A');
  EXPECT_EQ(order, (std::vector<std::string>{"down 65/1", "press 65"}));
  EXPECT_EQ(w.field.text(), "A");
}

// A second setFocus on the focused field runs GotFocus no more. Hidden or disabled controls refuse
// focus, and hiding the focused field leaves no active control.
TEST_F(ControlsTest, FocusRunsGotFocusAndIsRefusedByHiddenOrDisabledControls) {
  int got = 0;
  w.field.GotFocus = [&] { ++got; };
  EXPECT_TRUE(w.field.setFocus());
  EXPECT_TRUE(w.field.setFocus());
  EXPECT_EQ(got, 1) << "focus that does not move runs nothing";
  EXPECT_EQ(w.activeControl(), &w.field);
  w.memo.setVisible(false);
  EXPECT_FALSE(w.memo.setFocus());
  w.ok.setEnabled(false);
  EXPECT_FALSE(w.ok.setFocus());
  w.field.setVisible(false);
  EXPECT_EQ(w.activeControl(), nullptr) << "a hidden control loses the focus";
}

// click runs Click only while the item is enabled; the checked state is kept independently.
TEST_F(ControlsTest, MenuItemsRunOnlyWhileEnabled) {
  MenuItem& item = w.menuBar().add("M", "&M");
  int clicks = 0;
  item.Click = [&] { ++clicks; };
  item.click();
  item.setEnabled(false);
  item.click();
  EXPECT_EQ(clicks, 1);
  item.setChecked(true);
  EXPECT_TRUE(item.checked());
}

}  // namespace
}  // namespace kestrava::form
