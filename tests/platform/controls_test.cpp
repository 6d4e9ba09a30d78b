#include "platform/controls.h"

#include <gtest/gtest.h>

namespace pav::ui {
namespace {

struct Form : Window {
  Form() : Window("frmTest") {}
  TextBox txt{*this, "txtA"};
  CheckBox chk{*this, "chkA"};
  OptionButton opt0{*this, "optA", 0};
  OptionButton opt1{*this, "optA", 1};
  ListBox lst{*this, "lstA"};
  ScrollBar upd{*this, "updA"};
};

TEST(Controls, SettingADifferentValueRaisesItsEventAndTheSameValueRaisesNothing) {
  Form f;
  int changes = 0, clicks = 0, spins = 0, selections = 0;
  f.txt.onChange = [&] { ++changes; };
  f.chk.onClick = [&] { ++clicks; };
  f.upd.onChange = [&] { ++spins; };
  f.lst.onClick = [&] { ++selections; };
  f.upd.SetRange(1, 60);
  f.txt.SetText("a");
  f.txt.SetText("a");
  f.chk.SetValue(1);
  f.chk.SetValue(1);
  f.upd.SetValue(5);
  f.upd.SetValue(5);
  f.lst.AddItem("x");
  f.lst.SetListIndex(0);
  f.lst.SetListIndex(0);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(spins, 1);
  EXPECT_EQ(selections, 1);
}

TEST(Controls, OptionButtonsOfOneGroupExcludeOneAnother) {
  Form f;
  f.opt0.SetValue(true);
  f.opt1.UserClick();
  EXPECT_FALSE(f.opt0.Value());
  EXPECT_TRUE(f.opt1.Value());
}

TEST(Controls, AWindowRefusingToCloseStaysLoaded) {
  Form f;
  f.loaded = true;
  bool refuse = true;
  f.onQueryUnload = [&](bool& cancel, ui::CloseMode) { cancel = refuse; };
  EXPECT_FALSE(f.RequestClose());
  EXPECT_TRUE(f.loaded);
  refuse = false;
  EXPECT_TRUE(f.RequestClose());
  EXPECT_FALSE(f.loaded);
}

}  // namespace
}  // namespace pav::ui
