#include <gtest/gtest.h>

#include <ostream>

#include "config_fixture.h"

namespace pav::config::testing {
namespace {

// The page, include and exclude tabs share their editing rules; each case runs on all three.
struct ListTab {
  const char* name;
  ui::ListBox FrmConfig::*list;
  ui::Button FrmConfig::*insert;
  ui::Button FrmConfig::*del;
  ui::Button FrmConfig::*grab;
  ui::Button FrmConfig::*view;
  ui::Button FrmConfig::*props;
};

// Test output names a row by its name rather than by its bytes.
void PrintTo(const ListTab& row, std::ostream* os) {
  *os << row.name;
}

const ListTab kTabs[] = {
    {"Pages", &FrmConfig::lstPageList, &FrmConfig::cmdListInsert, &FrmConfig::cmdListDelete,
     &FrmConfig::cmdListGrab, &FrmConfig::cmdListView, &FrmConfig::cmdListProps},
    {"Include", &FrmConfig::lstInclude, &FrmConfig::cmdIncInsert, &FrmConfig::cmdIncDelete,
     &FrmConfig::cmdIncGrab, &FrmConfig::cmdIncView, &FrmConfig::cmdIncProps},
    {"Exclude", &FrmConfig::lstExclude, &FrmConfig::cmdExcInsert, &FrmConfig::cmdExcDelete,
     &FrmConfig::cmdExcGrab, &FrmConfig::cmdExcView, &FrmConfig::cmdExcProps},
};

class AddressListTest : public ConfigTest, public ::testing::WithParamInterface<ListTab> {
 protected:
  void Fill(const std::vector<std::string>& urls) {
    std::string tab = GetParam().name;
    if (tab == "Pages") {
      SetPages(urls);
    } else {
      auto& list = tab == "Include" ? program.presentation.Includes : program.presentation.Excludes;
      list.clear();
      for (const auto& u : urls) list.push_back({u});
    }
    Open();
    program.presentation.Changed = false;
  }
  ui::ListBox& List() { return Form().*GetParam().list; }
  ui::Button& Button(ui::Button FrmConfig::*b) { return Form().*b; }
  std::vector<std::string> Entries() {
    std::string tab = GetParam().name;
    std::vector<std::string> out;
    if (tab == "Pages") return WorkUrls();
    for (const auto& a : tab == "Include" ? State().WorkIncludes : State().WorkExcludes) {
      out.push_back(a.URL);
    }
    return out;
  }
  // The list box and the working copy always hold the same entries in the same order.
  void ExpectLines(const std::vector<std::string>& lines, int selected) {
    EXPECT_EQ(List().Items(), lines);
    EXPECT_EQ(Entries(), lines);
    EXPECT_EQ(List().ListIndex(), selected);
  }
};

TEST_P(AddressListTest, InsertPlacesAnEmptyEntryInFrontOfTheSelectedOneAndOpensItsProperties) {
  struct Case {
    std::vector<std::string> before;
    int selected;
    std::vector<std::string> after;
    int newLine;
  } cases[] = {
      {{}, -1, {""}, 0},
      {{"a", "b", "c"}, -1, {"", "a", "b", "c"}, 0},
      {{"a", "b", "c"}, 0, {"", "a", "b", "c"}, 0},
      {{"a", "b", "c"}, 2, {"a", "b", "", "c"}, 2},
  };
  for (const auto& c : cases) {
    Fill(c.before);
    List().SetListIndex(c.selected);
    bool propsShown = false;
    ExpectProps([&](FrmProps& props) {
      propsShown = true;
      EXPECT_EQ(List().ListIndex(), c.newLine);  // opened after Insert returned
      EXPECT_EQ(props.txtURL.Text(), "");
      props.cmdCancel.Click();
    });
    Click(Button(GetParam().insert));
    EXPECT_TRUE(propsShown);
    ExpectLines(c.after, c.newLine);
    EXPECT_TRUE(program.presentation.Changed);
    Click(Form().cmdCancel);
  }
}

TEST_P(AddressListTest, DeleteSelectsTheEntryThatTookThePlaceOrTheNewLast) {
  struct Case {
    std::vector<std::string> before;
    int selected;
    std::vector<std::string> after;
    int selectedAfter;
  } cases[] = {
      {{"a", "b", "c", "d", "e"}, 4, {"a", "b", "c", "d"}, 3},
      {{"a", "b", "c", "d", "e"}, 1, {"a", "c", "d", "e"}, 1},
      {{"a", "b", "c"}, 0, {"b", "c"}, 0},
      {{"a"}, 0, {}, -1},
      {{"a", "b"}, -1, {"a", "b"}, -1},
      {{}, -1, {}, -1},
  };
  for (const auto& c : cases) {
    Fill(c.before);
    List().SetListIndex(c.selected);
    Click(Button(GetParam().del));
    ExpectLines(c.after, c.selectedAfter);
    EXPECT_TRUE(program.presentation.Changed);
    Click(Form().cmdCancel);
  }
}

TEST_P(AddressListTest, GrabPutsTheDisplayedAddressInFrontOfTheSelectedEntryWithoutAsking) {
  struct Case {
    std::vector<std::string> before;
    int selected;
    std::vector<std::string> after;
    int newLine;
  } cases[] = {
      {{}, -1, {"http://shown.test/"}, 0},
      {{"a", "b"}, -1, {"http://shown.test/", "a", "b"}, 0},
      {{"a", "b"}, 1, {"a", "http://shown.test/", "b"}, 1},
  };
  for (const auto& c : cases) {
    Fill(c.before);
    ShowPage("http://shown.test/");
    List().SetListIndex(c.selected);
    Click(Button(GetParam().grab));
    ExpectLines(c.after, c.newLine);
    EXPECT_TRUE(program.presentation.Changed);
    Click(Form().cmdCancel);
  }
  EXPECT_TRUE(sim.Unexpected().empty());  // no properties dialog
}

TEST_P(AddressListTest, GrabWithoutAValidVisibleSlotLeavesTheNewEntryEmpty) {
  Fill({"a"});
  ShowPage("http://shown.test/");
  program.slots.VisibleSlot = -1;
  Click(Button(GetParam().grab));
  ExpectLines({"", "a"}, 0);
}

TEST_P(AddressListTest, ViewShowsTheSelectedAddressBehindTheDialogAndChangesNothing) {
  Fill({"http://a.test/", "http://b.test/"});
  List().SetListIndex(1);
  Click(Button(GetParam().view));
  EXPECT_EQ(program.slots.SlotAddress[program.slots.VisibleSlot], "http://b.test/");
  EXPECT_FALSE(program.presentation.Changed);
  List().SetListIndex(-1);
  Click(Button(GetParam().view));
  EXPECT_EQ(program.slots.SlotAddress[program.slots.VisibleSlot], "http://b.test/");
}

TEST_P(AddressListTest, PropertiesEditsTheSelectedEntryAndRewritesItsLine) {
  Fill({"http://a.test/", "http://b.test/"});
  List().SetListIndex(1);
  ExpectProps([](FrmProps& props) {
    props.txtURL.UserType("http://changed.test/");
    props.cmdOK.Click();
  });
  Click(Button(GetParam().props));
  ExpectLines({"http://a.test/", "http://changed.test/"}, 1);
  EXPECT_TRUE(program.presentation.Changed);

  // A double-click does what Properties does; Cancel leaves the line as it was.
  program.presentation.Changed = false;
  ExpectProps([](FrmProps& props) {
    props.txtURL.UserType("http://dropped.test/");
    props.cmdCancel.Click();
  });
  DoubleClick(List(), 0);
  ExpectLines({"http://a.test/", "http://changed.test/"}, 0);
  EXPECT_FALSE(program.presentation.Changed);
  EXPECT_TRUE(sim.Unexpected().empty());
}

TEST_P(AddressListTest, PropertiesWithNothingSelectedDoesNothing) {
  Fill({"a"});
  List().SetListIndex(-1);
  Click(Button(GetParam().props));
  EXPECT_TRUE(sim.Unexpected().empty());
  EXPECT_FALSE(program.presentation.Changed);
}

INSTANTIATE_TEST_SUITE_P(Tabs, AddressListTest, ::testing::ValuesIn(kTabs),
                         [](const auto& info) { return std::string(info.param.name); });

class PageListTest : public ConfigTest {};

TEST_F(PageListTest, UpAndDownMoveTheSelectedPageAndAlwaysMarkAChange) {
  struct Case {
    bool up;
    int selected;
    std::vector<std::string> after;
    int selectedAfter;
  } cases[] = {
      {true, 2, {"a", "c", "b"}, 1},   {true, 0, {"a", "b", "c"}, 0},
      {false, 0, {"b", "a", "c"}, 1},  {false, 2, {"a", "b", "c"}, 2},
      {true, -1, {"a", "b", "c"}, -1},
  };
  for (const auto& c : cases) {
    SetPages({"a", "b", "c"});
    Open();
    program.presentation.Changed = false;
    Form().lstPageList.SetListIndex(c.selected);
    // At the ends the button is disabled; its handler still does what the rule says.
    ui::Button& button = c.up ? Form().cmdListUp : Form().cmdListDown;
    button.onClick();
    sim.Drain();
    EXPECT_EQ(Form().lstPageList.Items(), c.after);
    EXPECT_EQ(WorkUrls(), c.after);
    EXPECT_EQ(Form().lstPageList.ListIndex(), c.selectedAfter);
    EXPECT_TRUE(program.presentation.Changed);
    Click(Form().cmdCancel);
  }
}

TEST_F(PageListTest, TheSelectionEnablesUpAndDown) {
  SetPages({"a", "b", "c"});
  Open();
  struct Case {
    int line;
    bool up, down;
  } cases[] = {{0, false, true}, {1, true, true}, {2, true, false}};
  for (const auto& c : cases) {
    Select(Form().lstPageList, c.line);
    EXPECT_EQ(Form().cmdListUp.Enabled(), c.up) << c.line;
    EXPECT_EQ(Form().cmdListDown.Enabled(), c.down) << c.line;
  }
}

TEST_F(PageListTest, InsertOnAnEmptyListGivesAPageWithTheDefaultTimeAndNoMoves) {
  program.presentation.DefaultTime = 17;
  Open();
  EXPECT_FALSE(Form().cmdListUp.Enabled());
  EXPECT_FALSE(Form().cmdListDown.Enabled());
  Type(Form().txtDefaultTime, "99");  // the box does not count, the presentation does
  ExpectProps([](FrmProps& props) { props.cmdCancel.Click(); });
  Click(Form().cmdListInsert);
  ASSERT_EQ(State().WorkPages.size(), 1u);
  EXPECT_EQ(State().WorkPages[0], (document::PageItem{"", true, 17}));
  EXPECT_FALSE(Form().cmdListUp.Enabled());
  EXPECT_FALSE(Form().cmdListDown.Enabled());
}

TEST_F(PageListTest, OpeningSelectsThePageOnShowWhateverItsLetterCase) {
  struct Case {
    const char* shown;
    int selected;
  } cases[] = {{"HTTP://C.test/", 2}, {"http://b.test/", 1}, {"http://elsewhere/", 0}};
  for (const auto& c : cases) {
    SetPages({"http://a.test/", "http://b.test/", "http://c.test/"});
    ShowPage(c.shown);
    Open();
    EXPECT_EQ(Form().lstPageList.ListIndex(), c.selected) << c.shown;
    EXPECT_EQ(State().PageIndex, c.selected + 1);
    Click(Form().cmdCancel);
  }
}

class ToolListsTest : public ConfigTest {};

TEST_F(ToolListsTest, TheButtonListsShowHelpTipsAndTheNavListEndsWithTheAddressBox) {
  program.toolbars.NavButtons[0].HelpTip = "Go back";
  Open();
  EXPECT_EQ(Form().lstToolRun.ListCount(), 8);
  EXPECT_EQ(Form().lstToolRun.List(0), "Play");
  ASSERT_EQ(Form().lstToolNav.ListCount(), 10);
  EXPECT_EQ(Form().lstToolNav.List(0), "Go back");
  EXPECT_EQ(Form().lstToolNav.List(9), "URL");
  EXPECT_EQ(Form().lstToolRun.ListIndex(), 0);
  EXPECT_EQ(Form().lstToolNav.ListIndex(), 0);
}

TEST_F(ToolListsTest, AChangedHelpTipShowsAtOnceAndCancelLeavesTheLine) {
  Open();
  Select(Form().lstToolRun, 3);
  ExpectProps([](FrmProps& props) {
    EXPECT_EQ(props.frmFrame.Caption(), "Button properties: Next");
    props.txtHelpTip.UserType("Next page");
    props.cmdOK.Click();
  });
  Click(Form().cmdToolRunProps);
  EXPECT_EQ(Form().lstToolRun.List(3), "Next page");
  EXPECT_EQ(Form().lstToolRun.ListIndex(), 3);
  EXPECT_EQ(State().WorkRunButtons[3].HelpTip, "Next page");
  EXPECT_EQ(program.toolbars.RunButtons[3].HelpTip, "Next");

  ExpectProps([](FrmProps& props) {
    props.txtHelpTip.UserType("Dropped");
    props.cmdCancel.Click();
  });
  DoubleClick(Form().lstToolNav, 2);
  EXPECT_EQ(Form().lstToolNav.List(2), "Stop");
  EXPECT_EQ(State().WorkNavButtons[2].HelpTip, "Stop");
  EXPECT_TRUE(sim.Unexpected().empty());
}

TEST_F(ToolListsTest, PropertiesOnTheUrlLineEditsOnlyTheAddressBoxVisibility) {
  Open();
  Select(Form().lstToolNav, 9);
  ExpectProps([](FrmProps& props) {
    EXPECT_EQ(props.frmFrame.Caption(), "Text box properties: URL");
    EXPECT_TRUE(props.chkVisible.Visible());
    EXPECT_FALSE(props.txtHelpTip.Visible());
    EXPECT_FALSE(props.txtURL.Visible());
    props.chkVisible.UserClick();
    props.cmdOK.Click();
  });
  Click(Form().cmdToolNavProps);
  EXPECT_FALSE(State().WorkShowAddressBox);
  EXPECT_EQ(Form().lstToolNav.List(9), "URL");
  EXPECT_EQ(State().Mode, PropsMode::AddressBox);
  EXPECT_TRUE(program.toolbars.ShowAddressBox);
  Click(Form().cmdOK);
  EXPECT_FALSE(program.toolbars.ShowAddressBox);
}

TEST_F(ToolListsTest, ButtonPropertiesWithNothingSelectedShowNoDialog) {
  Open();
  Form().lstToolRun.SetListIndex(-1);
  Click(Form().cmdToolRunProps);
  Form().lstToolNav.SetListIndex(-1);
  Click(Form().cmdToolNavProps);
  EXPECT_TRUE(sim.Unexpected().empty());
  EXPECT_EQ(State().Mode, PropsMode::NavButton);
}

}  // namespace
}  // namespace pav::config::testing
