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

TEST(Controls, EnterPressesTheDefaultButtonAndEscapeTheCancelButton) {
  struct Dialog : Window {
    Dialog() : Window("frmDialog") {
      ok.isDefault = true;
      cancel.isCancel = true;
      ok.onClick = [this] { pressed += "ok "; };
      cancel.onClick = [this] { pressed += "cancel "; };
      other.onClick = [this] { pressed += "other "; };
    }
    TextBox txt{*this, "txtA"};
    Button other{*this, "cmdOther"};
    Button ok{*this, "cmdOK"};
    Button cancel{*this, "cmdCancel"};
    std::string pressed;
  };
  struct Case {
    const char* name;
    int key, shift;
    bool onButton;  // typed while a button other than OK and Cancel has the focus
    const char* pressed;
  };
  const Case cases[] = {
      {"Enter in a text box", 13, 0, false, "ok "},
      {"Escape in a text box", 27, 0, false, "cancel "},
      {"Enter on a button is the button's own", 13, 0, true, ""},
      {"Escape on a button still cancels", 27, 0, true, "cancel "},
      {"Shift+Escape presses nothing", 27, 1, false, ""},
      {"another key presses nothing", 65, 0, false, ""},
  };
  for (const Case& c : cases) {
    Dialog d;
    d.UserKeyDown(c.key, c.shift, c.onButton ? static_cast<Control*>(&d.other) : &d.txt);
    EXPECT_EQ(d.pressed, c.pressed) << c.name;
  }
}

}  // namespace
}  // namespace pav::ui
