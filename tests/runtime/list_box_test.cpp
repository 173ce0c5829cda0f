/*
 * Checks how a ListBox selects items and reports it. One handler records the index that each Click
 * run saw, and another records each Prop announced on the changed signal. The tests cover
 * programmatic selection through setListIndex, replacing the items through setItems, and the
 * user's pick through userSelect.
 */
#include <gtest/gtest.h>

#include "runtime/application.h"
#include "runtime/list_box.h"
#include "runtime/testing/virtual_platform.h"

namespace kestrava::form {
namespace {

struct ListWindow : Window {
  explicit ListWindow(Application& app) : Window(app, "W", "W") {}
  ListBox list{*this, "List1", {}};
};

// A list box as its window's handlers and a view see it: the Click handler's runs (with the
// index it saw) and the changes announced.
class ListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.list.Click = [this] { clicks.push_back(w.list.listIndex()); };
    w.list.changed.connect([this](Prop p) { props.push_back(p); });
  }

  testing::VirtualPlatform platform;
  Application app{platform};
  ListWindow& w = app.load<ListWindow>([this] { return std::make_unique<ListWindow>(app); });
  std::vector<int> clicks;
  std::vector<Prop> props;
};

// New items announce List and select nothing. A move to 1 clicks and announces Value, while
// repeating it does neither. With three items, 3 and -2 are refused, but -1 is accepted and clears
// the selection with a click.
TEST_F(ListBoxTest, SettingTheIndexClicksOnChangeAndRefusesIndexesOutsideTheList) {
  w.list.setItems({"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyACM0"});
  EXPECT_EQ(w.list.listCount(), 3);
  EXPECT_EQ(w.list.listIndex(), -1);
  EXPECT_TRUE(clicks.empty()) << "new items select nothing and click nothing";

  EXPECT_TRUE(w.list.setListIndex(1));
  EXPECT_TRUE(w.list.setListIndex(1));
  EXPECT_FALSE(w.list.setListIndex(3));
  EXPECT_FALSE(w.list.setListIndex(-2));
  EXPECT_EQ(w.list.listIndex(), 1);
  EXPECT_TRUE(w.list.setListIndex(-1));
  EXPECT_EQ(clicks, (std::vector<int>{1, -1})) << "only moves of the selection click";
  EXPECT_EQ(props, (std::vector<Prop>{Prop::List, Prop::Value, Prop::Value}));
}

// Assigning the same items keeps the selection and announces nothing. Different items reset the
// index to -1 and announce only List, without a click.
TEST_F(ListBoxTest, NewItemsClearTheSelectionAndTheSameItemsChangeNothing) {
  w.list.setItems({"a", "b"});
  w.list.setListIndex(1);
  props.clear();
  w.list.setItems({"a", "b"});
  EXPECT_EQ(w.list.listIndex(), 1);
  EXPECT_TRUE(props.empty());
  w.list.setItems({"a", "b", "c"});
  EXPECT_EQ(w.list.listIndex(), -1);
  EXPECT_EQ(props, (std::vector<Prop>{Prop::List}));
  EXPECT_EQ(clicks, (std::vector<int>{1}));
}

// The user's pick clicks even when the item is already selected, but Value is announced only for
// the first, real change. Out-of-range indexes and -1 are ignored entirely.
TEST_F(ListBoxTest, TheUsersPickClicksEvenWhenTheItemIsSelectedAlready) {
  w.list.setItems({"a", "b"});
  w.list.userSelect(0);
  w.list.userSelect(0);
  w.list.userSelect(2);   // outside the list: ignored
  w.list.userSelect(-1);  // ignored too: the user picks items, not nothing
  EXPECT_EQ(clicks, (std::vector<int>{0, 0}));
  EXPECT_EQ(w.list.listIndex(), 0);
  EXPECT_EQ(props, (std::vector<Prop>{Prop::List, Prop::Value}));
}

}  // namespace
}  // namespace kestrava::form
