#include <gtest/gtest.h>

#include "toolbar_fixture.h"

namespace pav::toolbars {
namespace {

using StoreTest = ToolBarFixture;

TEST_F(StoreTest, AFileWithoutToolSectionsGivesEveryButtonVisibleWithItsNameAndTheBuiltInFace) {
  app::BuildToolBars(p);
  ASSERT_EQ(p.toolbars.RunButtons.size(), 8u);
  ASSERT_EQ(p.toolbars.NavButtons.size(), 9u);
  for (const auto* list : {&p.toolbars.RunButtons, &p.toolbars.NavButtons}) {
    for (const ToolButton& b : *list) {
      EXPECT_EQ(b.HelpTip, b.Name);
      EXPECT_EQ(b.Icon, "");
      EXPECT_TRUE(b.Visible) << b.Name;
    }
  }
  EXPECT_EQ(p.toolbars.RunButtons[6].Name, "Navigation");
  EXPECT_EQ(p.toolbars.NavButtons[3].Name, "Reload");
  EXPECT_TRUE(p.toolbars.ShowAddressBox);
  EXPECT_EQ(p.toolbars.VisibleRunButtons, 8);
  EXPECT_EQ(p.toolbars.VisibleNavButtons, 9);
  EXPECT_EQ(RunBar().btnToolRun[6]->GetPicture()->source, "builtin:ToolRunNavigation");
  EXPECT_EQ(NavBar().btnToolNav[3]->GetPicture()->source, "builtin:ToolNavReload");
}

TEST_F(StoreTest, VisibleWordsHideOrShowAButtonAndAnyOtherWordShowsIt) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"no", false}, {"0", false}, {" OFF ", false}, {"False", false}, {"yes", true},
      {"1", true},   {"-1", true}, {"On", true},     {"TRUE", true},   {"maybe", true}};
  for (const auto& [word, visible] : cases) {
    Store("ToolRunPause", "Visible", word);
    app::BuildToolBars(p);
    EXPECT_EQ(p.toolbars.RunButtons[1].Visible, visible) << "'" << word << "'";
    EXPECT_EQ(p.toolbars.VisibleRunButtons, visible ? 8 : 7) << "'" << word << "'";
  }
}

TEST_F(StoreTest, AnEmptyHelpTipFallsBackToTheName) {
  Store("ToolNavBack", "HelpTip", "Go back one page");
  Store("ToolNavHome", "HelpTip", "");
  app::BuildToolBars(p);
  EXPECT_EQ(p.toolbars.NavButtons[0].HelpTip, "Go back one page");
  EXPECT_EQ(p.toolbars.NavButtons[4].HelpTip, "Home");
}

TEST_F(StoreTest, AStoredIconIsTakenRelativeToTheStartUpDirectoryUnlessItIsAbsolute) {
  const std::string start = "C:\\SAVER\\";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"pics\\play.gif", "C:\\SAVER\\pics\\play.gif"},
      {"\\pics\\play.gif", "\\pics\\play.gif"},
      {"D:\\play.gif", "D:\\play.gif"},
      {"", ""}};
  for (const auto& [stored, used] : cases) EXPECT_EQ(IconFromStore(stored, start), used) << stored;
  EXPECT_EQ(IconFromStore("pics/play.gif", "/home/kiosk/"), "/home/kiosk/pics/play.gif");
  EXPECT_EQ(IconFromStore("/srv/play.gif", "/home/kiosk/"), "/srv/play.gif");
}

TEST_F(StoreTest, AnIconBelowTheStartUpDirectoryIsWrittenRelativeWithoutRegardToCase) {
  const std::string start = "C:\\SAVER\\";
  EXPECT_EQ(IconForStore("c:\\saver\\PICS\\play.gif", start), "PICS\\play.gif");
  EXPECT_EQ(IconForStore("D:\\play.gif", start), "D:\\play.gif");
  EXPECT_EQ(IconForStore("", start), "");
}

TEST_F(StoreTest, ARelativeIconInTheFileIsReadFromTheStartUpDirectory) {
  Store("ToolRunHelp", "Icon", "pics/help.gif");
  const std::string path = Picture("pics/help.gif", 24, 24);
  app::BuildToolBars(p);
  EXPECT_EQ(p.toolbars.RunButtons[7].Icon, path);
  EXPECT_EQ(RunBar().btnToolRun[7]->GetPicture()->source, path);
}

TEST_F(StoreTest, TheToolSectionsStandInTheFileOrderWithTheirKeysInOrder) {
  p.toolbars.RunButtons[2].HelpTip = "Back one page";
  p.toolbars.RunButtons[2].Icon = sim.Root() + "pics/prev.gif";
  p.toolbars.NavButtons[8].Visible = false;
  p.toolbars.ShowAddressBox = false;
  const auto sections = ToolSections(p.toolbars, p.facts.StartDirectory);
  std::vector<std::string> names;
  for (const auto& s : sections) names.push_back(s.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{
                "ToolRunPlay", "ToolRunPause", "ToolRunPrevious", "ToolRunNext", "ToolRunQuit",
                "ToolRunConfig", "ToolRunNavigation", "ToolRunHelp", "ToolNavBack",
                "ToolNavForward", "ToolNavStop", "ToolNavReload", "ToolNavHome", "ToolNavPlay",
                "ToolNavQuit", "ToolNavConfig", "ToolNavHelp", "ToolNavURL"}));
  using Keys = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(sections[0].keys, (Keys{{"HelpTip", "Play"}, {"Icon", ""}, {"Visible", "Yes"}}));
  EXPECT_EQ(sections[2].keys,
            (Keys{{"HelpTip", "Back one page"}, {"Icon", "pics/prev.gif"}, {"Visible", "Yes"}}));
  EXPECT_EQ(sections[16].keys, (Keys{{"HelpTip", "Help"}, {"Icon", ""}, {"Visible", "No"}}));
  EXPECT_EQ(sections[17].keys, (Keys{{"Visible", "No"}}));
}

}  // namespace
}  // namespace pav::toolbars
