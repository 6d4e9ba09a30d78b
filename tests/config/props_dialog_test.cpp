#include "config/props_dialog.h"

#include <gtest/gtest.h>

#include "config_fixture.h"

namespace pav::config::testing {
namespace {

class PropsDialogTest : public ConfigTest {
 protected:
  // Opens the properties dialog on the selected line of a list, runs the person's actions.
  void Props(ui::ListBox& list, int line, ui::Button& props, std::function<void(FrmProps&)> run) {
    Select(list, line);
    bool shown = false;
    ExpectProps([&](FrmProps& f) {
      shown = true;
      run(f);
    });
    Click(props);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(program.config.frmProps);  // unloaded after closing
  }
};

TEST_F(PropsDialogTest, EachModeShowsItsOwnFieldsUnderItsCaption) {
  program.presentation.Pages = {{"http://p.test/", false, 30}};
  program.presentation.Includes = {{"http://i.test/"}};
  program.presentation.Excludes = {{"http://e.test/"}};
  Open();
  struct Case {
    ui::ListBox* list;
    int line;
    ui::Button* props;
    const char* caption;
    bool url, time, visible, picture;
  } cases[] = {
      {&Form().lstPageList, 0, &Form().cmdListProps, "Page properties", true, true, false, false},
      {&Form().lstInclude, 0, &Form().cmdIncProps, "Include properties", true, false, false, false},
      {&Form().lstExclude, 0, &Form().cmdExcProps, "Exclude properties", true, false, false, false},
      {&Form().lstToolRun, 7, &Form().cmdToolRunProps, "Button properties: Help", false, false,
       true, true},
      {&Form().lstToolNav, 0, &Form().cmdToolNavProps, "Button properties: Back", false, false,
       true, true},
      {&Form().lstToolNav, 9, &Form().cmdToolNavProps, "Text box properties: URL", false, false,
       true, false},
  };
  for (const auto& c : cases) {
    Props(*c.list, c.line, *c.props, [&](FrmProps& f) {
      EXPECT_EQ(f.frmFrame.Caption(), c.caption);
      EXPECT_EQ(f.Caption(), "Properties");
      EXPECT_EQ(f.txtURL.Visible(), c.url) << c.caption;
      EXPECT_EQ(f.cmdBrowseFile.Visible(), c.url) << c.caption;
      EXPECT_EQ(f.chkDefaultTime.Visible(), c.time) << c.caption;
      EXPECT_EQ(f.txtTime.Visible(), c.time) << c.caption;
      EXPECT_EQ(f.updTime.Visible(), c.time) << c.caption;
      EXPECT_EQ(f.txtDays.Visible(), c.time) << c.caption;
      EXPECT_EQ(f.txtDates.Visible(), c.time) << c.caption;
      // Only a page's dialog has the rows of the showing times, and room for them.
      EXPECT_GE(f.cmdOK.Top(), f.frmFrame.Top() + f.frmFrame.Height()) << c.caption;
      EXPECT_EQ(f.frmFrame.Height(), 1845 + (c.time ? FrmProps::kScheduleHeight : 0)) << c.caption;
      EXPECT_EQ(f.chkVisible.Visible(), c.visible) << c.caption;
      EXPECT_EQ(f.txtFileName.Visible(), c.picture) << c.caption;
      EXPECT_EQ(f.cmdBrowse.Visible(), c.picture) << c.caption;
      EXPECT_EQ(f.txtHelpTip.Visible(), c.picture) << c.caption;
      f.cmdCancel.Click();
    });
  }
  EXPECT_FALSE(program.presentation.Changed);
}

TEST_F(PropsDialogTest, APageUsingTheDefaultTimeShowsItsOwnTimeDisabled) {
  program.presentation.Pages = {{"http://p.test/", true, 42}};
  Open();
  Props(Form().lstPageList, 0, Form().cmdListProps, [](FrmProps& f) {
    EXPECT_TRUE(f.chkDefaultTime.Checked());
    EXPECT_EQ(f.txtTime.Text(), "42");
    EXPECT_FALSE(f.txtTime.Enabled());
    EXPECT_FALSE(f.lblTime.Enabled());
    EXPECT_FALSE(f.updTime.Enabled());
    f.chkDefaultTime.UserClick();
    EXPECT_TRUE(f.txtTime.Enabled());
    EXPECT_TRUE(f.updTime.Enabled());
    f.cmdCancel.Click();
  });
}

TEST_F(PropsDialogTest, TheTimeBoxAndItsSpinFollowTheDefaultTimeRule) {
  program.presentation.Pages = {{"http://p.test/", false, 1500}};
  Open();
  Props(Form().lstPageList, 0, Form().cmdListProps, [](FrmProps& f) {
    EXPECT_EQ(f.txtTime.Text(), "1500");  // the spin already held its design value 1
    EXPECT_EQ(f.updTime.Value(), 1);
    f.txtTime.UserType("0");
    EXPECT_EQ(f.updTime.Value(), 1000);
    f.updTime.UserArrowUp();
    EXPECT_EQ(f.txtTime.Text(), "1");
    f.txtTime.UserType("");
    f.cmdOK.Click();
  });
  EXPECT_EQ(State().WorkPages[0], (document::PageItem{"http://p.test/", false, 0}));
  EXPECT_TRUE(program.presentation.Changed);
}

TEST_F(PropsDialogTest, APageShowsItsShowingTimesSaysWhatTheyMeanAndKeepsThemAsTyped) {
  program.presentation.Pages = {{"http://p.test/"}};
  program.presentation.Pages[0].Schedule = {"Mon-Fri", "", ""};
  Open();
  Props(Form().lstPageList, 0, Form().cmdListProps, [](FrmProps& f) {
    EXPECT_EQ(f.txtDays.Text(), "Mon-Fri");
    EXPECT_EQ(f.lblScheduleCheck.Caption(), "Shown only at these times.");
    f.txtDays.UserType("");
    EXPECT_EQ(f.lblScheduleCheck.Caption(), "Shown at any time.");
    f.txtTimes.UserType("25:00-26:00");
    EXPECT_EQ(f.lblScheduleCheck.Caption(),
              "ShowTimes: '25:00-26:00' is not a range of times of day (HH:MM-HH:MM); "
              "ignored, as if it were empty.");
    f.txtDates.UserType(" 2026-12-01/ ");
    f.cmdOK.Click();
  });
  EXPECT_EQ(State().WorkPages[0].Schedule,
            (document::PageSchedule{"", "25:00-26:00", "2026-12-01/"}));
}

TEST_F(PropsDialogTest, OkWithoutAnyChangeStillMarksAChangeAndCancelMarksNone) {
  program.presentation.Pages = {{"http://p.test/", true, 10}};
  Open();
  Props(Form().lstPageList, 0, Form().cmdListProps, [](FrmProps& f) { f.cmdCancel.Click(); });
  EXPECT_FALSE(program.presentation.Changed);
  Props(Form().lstPageList, 0, Form().cmdListProps, [](FrmProps& f) { f.cmdOK.Click(); });
  EXPECT_TRUE(program.presentation.Changed);
  EXPECT_EQ(State().WorkPages[0], (document::PageItem{"http://p.test/", true, 10}));
}

TEST_F(PropsDialogTest, TheCloseBoxDropsTheEdits) {
  program.presentation.Includes = {{"http://i.test/"}};
  Open();
  Props(Form().lstInclude, 0, Form().cmdIncProps, [](FrmProps& f) {
    f.txtURL.UserType("http://other.test/");
    f.RequestClose(ui::CloseMode::User);
  });
  EXPECT_EQ(State().WorkIncludes[0].URL, "http://i.test/");
  EXPECT_FALSE(program.presentation.Changed);
}

TEST_F(PropsDialogTest, ClearingVisibleDisablesThePictureAndTipButKeepsAndWritesThem) {
  program.toolbars.NavButtons[0].Icon = "/pics/back.gif";
  Open();
  Props(Form().lstToolNav, 0, Form().cmdToolNavProps, [](FrmProps& f) {
    EXPECT_TRUE(f.chkVisible.Checked());
    EXPECT_TRUE(f.txtFileName.Enabled());
    EXPECT_EQ(f.txtFileName.Text(), "/pics/back.gif");
    EXPECT_EQ(f.txtHelpTip.Text(), "Back");
    f.txtHelpTip.UserType("Previous page");
    f.chkVisible.UserClick();
    for (ui::Control* c : std::initializer_list<ui::Control*>{
             &f.lblFileName, &f.txtFileName, &f.cmdBrowse, &f.lblHelpTip, &f.txtHelpTip}) {
      EXPECT_FALSE(c->Enabled()) << c->Name();
    }
    EXPECT_EQ(f.txtHelpTip.Text(), "Previous page");
    f.cmdOK.Click();
  });
  EXPECT_EQ(State().WorkNavButtons[0],
            (toolbars::ToolButton{"Back", "Previous page", "/pics/back.gif", false}));
  EXPECT_EQ(Form().lstToolNav.List(0), "Previous page");
}

TEST_F(PropsDialogTest, BrowseButtonsPutTheChosenPathIntoTheirBoxAndACancelChangesNothing) {
  program.presentation.Pages = {{"http://p.test/", true, 10}};
  Open();
  Props(Form().lstPageList, 0, Form().cmdListProps, [&](FrmProps& f) {
    sim.ExpectOpenFile("/home/u/pages/news.html");
    f.cmdBrowseFile.Click();
    EXPECT_EQ(f.txtURL.Text(), "/home/u/pages/news.html");
    sim.ExpectOpenFile("");
    f.cmdBrowseFile.Click();
    EXPECT_EQ(f.txtURL.Text(), "/home/u/pages/news.html");
    f.cmdOK.Click();
  });
  EXPECT_EQ(State().WorkPages[0].URL, "/home/u/pages/news.html");
  Props(Form().lstToolRun, 0, Form().cmdToolRunProps, [&](FrmProps& f) {
    sim.ExpectOpenFile("/home/u/pics/play.gif");
    f.cmdBrowse.Click();
    EXPECT_EQ(f.txtFileName.Text(), "/home/u/pics/play.gif");
    f.cmdCancel.Click();
  });
  ASSERT_GE(sim.dialogs.log.size(), 3u);
  EXPECT_NE(sim.dialogs.log[0].find("Load File"), std::string::npos);
  EXPECT_NE(sim.dialogs.log[2].find("Load Picture"), std::string::npos);
}

TEST_F(PropsDialogTest, TheConfigurationDialogIsLoweredWhileThePropertiesDialogIsShown) {
  program.presentation.Pages = {{"http://p.test/", true, 10}};
  Open();
  Props(Form().lstPageList, 0, Form().cmdListProps, [&](FrmProps& f) {
    EXPECT_FALSE(Form().Topmost());
    f.cmdCancel.Click();
  });
  EXPECT_TRUE(Form().Topmost());
}

TEST_F(PropsDialogTest, AListEntryTriesATypedAddressAgainstTheListsAsEdited) {
  program.presentation.AllowRestrictions = true;
  program.presentation.Includes = {{"http://shop.test/"}};
  program.presentation.Excludes = {{"http://shop.test/private"}, {"http://ads"}};
  program.presentation.Pages = {{"http://shop.test/", true, 10}};
  Open();
  Props(Form().lstExclude, 0, Form().cmdExcProps, [&](FrmProps& f) {
    EXPECT_TRUE(f.txtTry.Visible());
    EXPECT_EQ(f.lblTryResult.Caption(), "");
    Type(f.txtTry, "http://u@SHOP.test//private/a");
    EXPECT_EQ(f.lblTryResult.Caption(), "refused by exclude 1: http://shop.test:80/private/a");
    // The entry as its box says now, not as it was saved.
    Type(f.txtURL, "http://shop.test/secret");
    EXPECT_EQ(f.lblTryResult.Caption(), "allowed by include 1: http://shop.test:80/private/a");
    Type(f.txtTry, "http://adserver.test/");
    EXPECT_EQ(f.lblTryResult.Caption(), "refused by exclude 2: http://adserver.test:80/");
    Type(f.txtTry, "http://other.test:8080/");
    EXPECT_EQ(f.lblTryResult.Caption(),
              "refused: no include entry admits it: http://other.test:8080/");
    Click(f.cmdCancel);
  });
  EXPECT_EQ(program.config.state.WorkExcludes[0].URL, "http://shop.test/private")
      << "trying an address changes no entry";
  Props(Form().lstPageList, 0, Form().cmdListProps, [&](FrmProps& f) {
    EXPECT_FALSE(f.txtTry.Visible());
    EXPECT_FALSE(f.lblTryResult.Visible());
    Click(f.cmdCancel);
  });
}

}  // namespace
}  // namespace pav::config::testing
