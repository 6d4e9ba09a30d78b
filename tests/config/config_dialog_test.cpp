#include <gtest/gtest.h>

#include "config_fixture.h"

namespace pav::config::testing {
namespace {

TEST(IsValidEMail, WantsAnAtSignFollowedSomewhereByADot) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"", false},
      {"   ", false},
      {"someone", false},
      {"a@b", false},
      {"first.last@host", false},  // a dot only before the "@"
      {"@.", true},
      {"a@b.c", true},
      {"  A@B.C  ", true},
      {"a@@b.c", true},
      {"a.b@c.d", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidEMail(c.text), c.valid) << '"' << c.text << '"';
}

class ConfigDialogTest : public ConfigTest {};

TEST_F(ConfigDialogTest, TheStoredEMailAddressChoosesTheFirstTab) {
  Open();
  EXPECT_EQ(State().ConfigTab, kTabGeneral);
  EXPECT_TRUE(Form().Panel(kTabGeneral).Visible());
  EXPECT_EQ(Form().Tab(kTabGeneral).Top(), kTabTopShown);
  EXPECT_NE(sim.windows.Focused(), &Form().txtEMail);
  Click(Form().cmdCancel);

  program.settings.EMail = "";
  Open();
  EXPECT_EQ(State().ConfigTab, kTabAbout);
  EXPECT_TRUE(Form().Panel(kTabAbout).Visible());
  EXPECT_FALSE(Form().Panel(kTabGeneral).Visible());
  EXPECT_EQ(sim.windows.Focused(), &Form().txtEMail);
}

TEST_F(ConfigDialogTest, FillingShowsTheCaptionsAndMarksNothingButALaterEditDoes) {
  program.presentation.HomeURL = "http://home.test/";
  Open();
  EXPECT_EQ(Form().Caption(), "Pavorel - " + program.presentation.FilePath);
  EXPECT_EQ(Form().HelpItem(kMenuWebSite).Caption(), "Pavorel on internet");
  EXPECT_EQ(Form().frmAbout.Caption(), "About Pavorel:");
  EXPECT_EQ(Form().About(1).Caption(), "Visit us at: " + program.facts.WebSiteAddress);
  EXPECT_EQ(Form().About(3).Caption(), "Version 1.0.0");
  EXPECT_TRUE(Form().chkDefaultSS.Visible());
  EXPECT_EQ(Form().txtHomePage.Text(), "http://home.test/");
  EXPECT_FALSE(program.presentation.Changed);

  Click(Form().Tab(kTabReboot));
  Click(Form().TabLabel(kTabPages));
  EXPECT_FALSE(program.presentation.Changed);

  Click(Form().chkAutoLoop);
  EXPECT_TRUE(program.presentation.Changed);
}

TEST_F(ConfigDialogTest, EveryKindOfEditMarksThePresentationChanged) {
  program.reboot.AutoReboot = true;
  Open();
  std::vector<std::pair<const char*, std::function<void()>>> edits = {
      {"check box", [&] { Click(Form().chkAutoHome); }},
      {"option button", [&] { Click(Form().MouseMove(1)); }},
      {"text box", [&] { Type(Form().txtHomePage, "x"); }},
      {"spin", [&] { Form().updDefaultTime.UserArrowUp(); }},
      {"reboot box", [&] { Type(Form().txtRebootTimeH, "3"); }},
      {"current page", [&] { Click(Form().cmdCurPage); }},
      {"default page", [&] { Click(Form().cmdDefPage); }},
  };
  for (auto& [what, edit] : edits) {
    program.presentation.Changed = false;
    edit();
    EXPECT_TRUE(program.presentation.Changed) << what;
  }
}

TEST_F(ConfigDialogTest, ClickingATabRaisesItByThirtyTwipsAndLowersTheOldOne) {
  Open();
  long before = Form().Tab(kTabGeneral).ZStamp();
  Click(Form().Tab(kTabGeneral));
  EXPECT_EQ(Form().Tab(kTabGeneral).ZStamp(), before);
  EXPECT_EQ(State().ConfigTab, kTabGeneral);

  Click(Form().TabLabel(kTabExclude));
  EXPECT_EQ(State().ConfigTab, kTabExclude);
  EXPECT_EQ(Form().Tab(kTabExclude).Top(), kTabTopShown);
  EXPECT_EQ(Form().Tab(kTabGeneral).Top(), kTabTopHidden);
  EXPECT_TRUE(Form().Panel(kTabExclude).Visible());
  EXPECT_FALSE(Form().Panel(kTabGeneral).Visible());
  EXPECT_GT(Form().Tab(kTabExclude).ZStamp(), Form().Panel(kTabExclude).ZStamp());
  EXPECT_LT(Form().Tab(kTabGeneral).ZStamp(), Form().Panel(kTabExclude).ZStamp());
  for (int i = 1; i <= kTabCount; ++i) EXPECT_EQ(Form().Tab(i).Left(), 795 * i - 675);
}

struct DelayCase {
  std::int32_t storedSeconds;
  const char* shown;
  std::int32_t keptSeconds;
};

class DelayBoxTest : public ConfigTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayBoxTest, ShowsWholeMinutesAndKeepsMinutesTimesSixty) {
  program.screenSaver.ScreenSaveTimeOut = GetParam().storedSeconds;
  Open();
  EXPECT_EQ(Form().txtScreenSaveTimeOut.Text(), GetParam().shown);
  P_ConfigKeep(program.dialogParts);
  EXPECT_EQ(program.screenSaver.ScreenSaveTimeOut, GetParam().keptSeconds);
}

INSTANTIATE_TEST_SUITE_P(Stored, DelayBoxTest,
                         ::testing::Values(DelayCase{300, "5", 300}, DelayCase{330, "5", 300},
                                           DelayCase{7200, "60", 3600},
                                           // The spin holds 60 already: nothing rewrites 0.
                                           DelayCase{59, "0", 0}));

TEST_F(ConfigDialogTest, ATypedDelayOutsideItsRangeIsBroughtBackThroughTheSpin) {
  Open();
  ui::TextBox& box = Form().txtScreenSaveTimeOut;
  Type(box, "75");
  EXPECT_EQ(box.Text(), "60");
  EXPECT_EQ(Form().updScreenSaveTimeOut.Value(), 1);
  // The spin already holds 1: the box keeps the text until it loses the focus.
  Type(box, "99");
  EXPECT_EQ(box.Text(), "99");
  Leave(box);
  EXPECT_EQ(box.Text(), "60");
  Type(box, "0");
  EXPECT_EQ(box.Text(), "1");
  Type(box, "");
  P_ConfigKeep(program.dialogParts);
  EXPECT_EQ(program.screenSaver.ScreenSaveTimeOut, 0);
}

TEST_F(ConfigDialogTest, TheDefaultTimeSpinStepsTheNumberAndTypingMovesTheSpin) {
  program.presentation.DefaultTime = 10;
  Open();
  EXPECT_EQ(Form().txtDefaultTime.Text(), "10");
  EXPECT_EQ(Form().updDefaultTime.Value(), 990);
  Form().updDefaultTime.UserArrowUp();
  EXPECT_EQ(Form().txtDefaultTime.Text(), "11");
  Type(Form().txtDefaultTime, "2.5");  // halves go to the even neighbour
  EXPECT_EQ(Form().updDefaultTime.Value(), 998);
  Type(Form().txtDefaultTime, "12a");  // the spin moves and writes the number back
  EXPECT_EQ(Form().updDefaultTime.Value(), 988);
  EXPECT_EQ(Form().txtDefaultTime.Text(), "12");
  Type(Form().txtDefaultTime, "12x");  // the spin holds 988 already: the text stays
  EXPECT_EQ(Form().txtDefaultTime.Text(), "12x");
  P_ConfigKeep(program.dialogParts);
  EXPECT_EQ(program.presentation.DefaultTime, 0);  // keeping wants the whole text a number
}

// The page wait (seconds) and the reload time (minutes, 0 never) are shown, stepped and
// kept: a typed number moves the spin, which brings it into range.
TEST_F(ConfigDialogTest, PageWaitAndReloadTimeAreShownSteppedAndKeptInRange) {
  program.presentation.MaxTime = 45;
  program.presentation.Refresh = 0;
  Open();
  EXPECT_EQ(Form().txtMaxTime.Text(), "45");
  EXPECT_EQ(Form().txtRefresh.Text(), "0");
  Form().updRefresh.UserArrowUp();
  EXPECT_EQ(Form().txtRefresh.Text(), "1");
  Form().updMaxTime.UserArrowDown();
  EXPECT_EQ(Form().txtMaxTime.Text(), "44");
  struct Case {
    const char* maxTime;
    const char* refresh;
    std::int32_t keptMaxTime, keptRefresh;
  };
  const Case cases[] = {
      {"120", "15", 120, 15}, {"0", "0", 1, 0}, {"99999", "999", 9999, 999}, {"2.5", "x", 2, 0}};
  for (const Case& c : cases) {
    Type(Form().txtMaxTime, c.maxTime);
    Type(Form().txtRefresh, c.refresh);
    P_ConfigKeep(program.dialogParts);
    EXPECT_EQ(program.presentation.MaxTime, c.keptMaxTime) << c.maxTime;
    EXPECT_EQ(program.presentation.Refresh, c.keptRefresh) << c.refresh;
  }
}

TEST_F(ConfigDialogTest, AStoredDefaultTimeAboveTheRangeStaysInTheBox) {
  program.presentation.DefaultTime = 1500;
  Open();
  EXPECT_EQ(Form().txtDefaultTime.Text(), "1500");
  EXPECT_EQ(Form().updDefaultTime.Value(), 1);
}

TEST_F(ConfigDialogTest, TheRebootBoxesShowTheStoredTimeAndOnlyTheSpinsWriteThem) {
  program.reboot.AutoReboot = true;
  program.reboot.RebootHour = 7;
  program.reboot.RebootMinute = 5;
  sim.SetClock(platform::sim::LocalTimeOf(2024, 3, 10, 12, 0, 0));
  Open();
  EXPECT_EQ(Form().txtRebootTimeH.Text(), "7");
  EXPECT_EQ(Form().txtRebootTimeM.Text(), "5");
  Form().updRebootTimeM.UserArrowUp();
  EXPECT_EQ(Form().txtRebootTimeM.Text(), "6");

  int spin = Form().updRebootTimeH.Value();
  Type(Form().txtRebootTimeH, "30");
  EXPECT_EQ(Form().updRebootTimeH.Value(), spin);
  P_ConfigKeep(program.dialogParts);
  EXPECT_EQ(program.reboot.RebootHour, 30);
  EXPECT_EQ(program.reboot.RebootMinute, 6);
  // Today at midnight plus 30 hours and 6 minutes is still ahead.
  EXPECT_EQ(program.reboot.NextRebootAt,
            platform::sim::LocalTimeOf(2024, 3, 10) + 30 * 3600 + 6 * 60);
}

TEST_F(ConfigDialogTest, AStoredHourOutsideTheRangeIsShownAsItIs) {
  program.reboot.RebootHour = 99;
  Open();
  EXPECT_EQ(Form().txtRebootTimeH.Text(), "99");
  EXPECT_EQ(Form().updRebootTimeH.Value(), 1);
}

TEST_F(ConfigDialogTest, CheckBoxesEnableTheirFieldsWithoutChangingValues) {
  program.screenSaver.ScreenSaveActive = false;
  Open();
  EXPECT_FALSE(Form().txtScreenSaveTimeOut.Enabled());
  EXPECT_FALSE(Form().updScreenSaveTimeOut.Enabled());
  EXPECT_FALSE(Form().lblScreenSaveTimeOut.Enabled());
  EXPECT_FALSE(Form().chkLockOnEnd.Enabled());
  std::string delay = Form().txtScreenSaveTimeOut.Text();
  Click(Form().chkScreenSaveActive);
  EXPECT_TRUE(Form().txtScreenSaveTimeOut.Enabled());
  EXPECT_TRUE(Form().updScreenSaveTimeOut.Enabled());
  EXPECT_TRUE(Form().chkLockOnEnd.Enabled());
  EXPECT_EQ(Form().txtScreenSaveTimeOut.Text(), delay);

  EXPECT_FALSE(Form().txtRebootTimeH.Enabled());
  EXPECT_FALSE(Form().chkForceReboot.Enabled());
  Click(Form().chkReboot);
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           &Form().lblRebootTime, &Form().txtRebootTimeH, &Form().updRebootTimeH,
           &Form().txtRebootTimeM, &Form().updRebootTimeM, &Form().chkForceReboot}) {
    EXPECT_TRUE(c->Enabled()) << c->Name();
  }
  Click(Form().chkReboot);
  EXPECT_FALSE(Form().updRebootTimeM.Enabled());
}

class AutoLoginTest : public ConfigTest, public ::testing::WithParamInterface<int> {};

TEST_P(AutoLoginTest, TheLogonOptionsOpenOnlyOnWindowsNtWithAutoReboot) {
  program.facts.OsKind = static_cast<platform::OsKind>(GetParam());
  Open();
  Click(Form().chkReboot);
  bool nt = GetParam() == 2;
  EXPECT_EQ(Form().chkAutoLogin.Enabled(), nt);
  EXPECT_FALSE(Form().txtPassword.Enabled());
  if (nt) {
    Click(Form().chkAutoLogin);
    for (ui::Control* c : std::initializer_list<ui::Control*>{
             &Form().lblUserName, &Form().txtUserName, &Form().lblPassword, &Form().txtPassword,
             &Form().lblDomain, &Form().txtDomain}) {
      EXPECT_TRUE(c->Enabled()) << c->Name();
    }
    Click(Form().chkReboot);
    EXPECT_FALSE(Form().chkAutoLogin.Enabled());
  }
  EXPECT_TRUE(Form().txtPassword.password);
}

std::string OsName(const ::testing::TestParamInfo<int>& info) {
  return info.param == 0 ? "Linux" : info.param == 1 ? "Windows95" : "WindowsNT";
}

INSTANTIATE_TEST_SUITE_P(OsKinds, AutoLoginTest, ::testing::Values(0, 1, 2), OsName);

TEST_F(ConfigDialogTest, TheToolRunNoteFollowsTheOptionButtonsAtOnce) {
  program.settings.OnMouseMove = settings::MouseMoveAction::Quit;
  Open();
  EXPECT_EQ(Form().lblToolRun.Caption(),
            "Tool Run is not visible because Pavorel quits when mouse moves");
  Click(Form().MouseMove(0));
  EXPECT_EQ(Form().lblToolRun.Caption(), "Tool Run is visible");
  Click(Form().MouseMove(1));
  EXPECT_EQ(Form().lblToolRun.Caption(),
            "Tool Run is not visible because Pavorel switches to navigation mode when mouse moves");
  EXPECT_EQ(program.settings.OnMouseMove, settings::MouseMoveAction::Quit);
}

TEST_F(ConfigDialogTest, AnOnMouseMoveOutsideItsRangeShowsTheFirstOptionAndStaysUntilChanged) {
  const auto outside = static_cast<settings::MouseMoveAction>(7);
  program.settings.OnMouseMove = outside;
  Open();
  EXPECT_TRUE(Form().MouseMove(0).Value());
  EXPECT_EQ(Form().MouseMove(2).Caption(), "&Quit Pavorel");
  Click(Form().cmdOK);
  EXPECT_EQ(program.settings.OnMouseMove, outside);

  Open();
  Click(Form().MouseMove(1));
  Click(Form().cmdOK);
  EXPECT_EQ(program.settings.OnMouseMove, settings::MouseMoveAction::NavigationMode);
}

TEST_F(ConfigDialogTest, OkStoresTheTrimmedAddressAndClearsTheRegistrationOnlyWhenItChanged) {
  struct Case {
    const char* typed;
    const char* stored;
    bool registered;
  } cases[] = {
      {"  someone@example.org  ", "someone@example.org", true},
      {"Someone@Example.org", "Someone@Example.org", false},
      {"", "", false},
  };
  for (const auto& c : cases) {
    program.settings.EMail = "someone@example.org";
    program.settings.EMailRegistered = true;
    program.run.State = app::RunState::WAITCONFIG;
    Open();
    Type(Form().txtEMail, c.typed);
    Click(Form().cmdOK);
    EXPECT_FALSE(ConfigDialogLoaded(program.config)) << c.typed;
    EXPECT_EQ(program.settings.EMail, c.stored);
    EXPECT_EQ(program.settings.EMailRegistered, c.registered) << c.typed;
  }
}

TEST_F(ConfigDialogTest, OkWithAnIncorrectAddressShowsTheErrorAndTheAboutTabAndKeepsNothing) {
  Open();
  Type(Form().txtHomePage, "http://not-kept.test/");
  Type(Form().txtEMail, "first.last@host");
  sim.ExpectMessageBox(platform::MessageAnswer::Ok);
  Click(Form().cmdOK);
  ASSERT_TRUE(ConfigDialogLoaded(program.config));
  EXPECT_EQ(State().ConfigTab, kTabAbout);
  ASSERT_FALSE(sim.dialogs.log.empty());
  EXPECT_NE(sim.dialogs.log.back().find("Incorrect e-mail address !"), std::string::npos);
  EXPECT_NE(sim.dialogs.log.back().find("Error"), std::string::npos);
  EXPECT_NE(program.presentation.HomeURL, "http://not-kept.test/");
  EXPECT_EQ(program.settings.EMail, "someone@example.org");
  EXPECT_TRUE(sim.Unexpected().empty());
}

TEST_F(ConfigDialogTest, CancelLeavesThePresentationTheSettingsAndTheToolBarsAsTheyWere) {
  SetPages({"http://a.test/", "http://b.test/"});
  program.presentation.Includes = {{"http://a.test/"}};
  document::Presentation before = program.presentation;
  settings::Settings settingsBefore = program.settings;
  const std::vector<toolbars::ToolButton> runButtonsBefore = program.toolbars.RunButtons;
  Open();
  Type(Form().txtHomePage, "http://other.test/");
  Click(Form().MouseMove(2));
  Click(Form().chkAutoLoop);
  Select(Form().lstPageList, 0);
  Click(Form().cmdListDelete);
  Click(Form().cmdIncDelete);
  Click(Form().cmdCancel);
  EXPECT_FALSE(ConfigDialogLoaded(program.config));
  EXPECT_EQ(program.presentation.HomeURL, before.HomeURL);
  EXPECT_EQ(program.presentation.Pages, before.Pages);
  EXPECT_EQ(program.presentation.Includes, before.Includes);
  EXPECT_EQ(program.presentation.AutoLoop, before.AutoLoop);
  EXPECT_EQ(program.settings.OnMouseMove, settingsBefore.OnMouseMove);
  EXPECT_EQ(program.toolbars.RunButtons, runButtonsBefore);
  EXPECT_EQ(program.run.ConfigClosedAt, sim.clock.Now());
}

TEST_F(ConfigDialogTest, KeepingCopiesEveryFieldIntoItsOwner) {
  program.facts.OsKind = platform::OsKind::WindowsNT;
  Open();
  Type(Form().txtHomePage, " http://home.test/ ");
  Click(Form().chkAutoHome);
  Click(Form().MouseMove(1));
  Type(Form().txtScreenSaveTimeOut, "12");
  Click(Form().chkLockOnEnd);
  Click(Form().chkScreenSaveActive);
  Type(Form().txtDefaultTime, "25");
  Click(Form().chkPrivate);
  Click(Form().chkReboot);
  Click(Form().chkForceReboot);
  Click(Form().chkAutoLogin);
  Type(Form().txtUserName, " kiosk ");
  Type(Form().txtPassword, " s3cret ");
  Type(Form().txtDomain, " SHOP ");
  P_ConfigKeep(program.dialogParts);
  EXPECT_EQ(program.presentation.HomeURL, " http://home.test/ ");
  EXPECT_TRUE(program.presentation.AutoHome);
  EXPECT_EQ(program.settings.OnMouseMove, settings::MouseMoveAction::NavigationMode);
  EXPECT_FALSE(program.screenSaver.ScreenSaveActive);
  EXPECT_EQ(program.screenSaver.ScreenSaveTimeOut, 720);
  EXPECT_TRUE(program.screenSaver.LockOnEnd);
  EXPECT_EQ(program.presentation.DefaultTime, 25);
  EXPECT_TRUE(program.settings.DontUseEMail);
  EXPECT_TRUE(program.reboot.AutoReboot);
  EXPECT_TRUE(program.reboot.ForceReboot);
  EXPECT_TRUE(program.reboot.AutoLogin);
  EXPECT_EQ(program.reboot.NTLogin, "kiosk");
  EXPECT_EQ(program.reboot.NTPassword, "s3cret");
  EXPECT_EQ(program.reboot.NTDomain, "SHOP");
}

TEST_F(ConfigDialogTest, TheDefaultSaverBoxIsTickedAndLockedOnlyForTheCurrentSaversPresentation) {
  struct Case {
    bool isDefault, isCurrent, checked, enabled;
  } cases[] = {{true, true, true, false}, {true, false, false, true}, {false, true, false, true}};
  for (const auto& c : cases) {
    program.presentation.IsDefaultFile = c.isDefault;
    program.screenSaver.IsCurrentSaver = c.isCurrent;
    Open();
    EXPECT_EQ(Form().chkDefaultSS.Checked(), c.checked);
    EXPECT_EQ(Form().chkDefaultSS.Enabled(), c.enabled);
    Click(Form().cmdCancel);
  }
}

TEST_F(ConfigDialogTest, TickingTheDefaultSaverBoxStoresThisFileAsTheDefaultAtOnce) {
  Open();
  Click(Form().chkDefaultSS);
  P_ConfigKeep(program.dialogParts);
  EXPECT_TRUE(program.presentation.IsDefaultFile);
  EXPECT_EQ(settings::ReadSetting(program.Store(), "", "DefaultFile"),
            program.presentation.FilePath);
}

TEST_F(ConfigDialogTest, TheHomePageButtonsFetchTheShownAddressOrTheWebSite) {
  program.slots.VisibleSlot = 1;
  ShowPage("http://shown.test/page");
  Open();
  Click(Form().cmdCurPage);
  EXPECT_EQ(Form().txtHomePage.Text(), "http://shown.test/page");
  Click(Form().cmdDefPage);
  EXPECT_EQ(Form().txtHomePage.Text(), program.facts.WebSiteAddress);
}

TEST_F(ConfigDialogTest, TextBoxesSelectTheirWholeTextOnFocus) {
  Open();
  Form().txtHomePage.SetText("http://x.test/");
  Form().txtHomePage.SetSelection(3, 0);
  Form().txtHomePage.onGotFocus();
  EXPECT_EQ(Form().txtHomePage.SelStart(), 0);
  EXPECT_EQ(Form().txtHomePage.SelLength(), 14);
}

TEST_F(ConfigDialogTest, RaisingPutsTheDialogTopmostAboveAndLoweringTakesItOut) {
  Open();
  EXPECT_TRUE(Form().Topmost());
  EXPECT_EQ(sim.windows.Active(), &Form());
  LowerConfigDialog(program.dialogParts);
  EXPECT_FALSE(Form().Topmost());
  RaiseConfigWindows(program.dialogParts);
  EXPECT_TRUE(Form().Topmost());
  EXPECT_EQ(sim.windows.ZOrder().front(), &Form());
}

}  // namespace
}  // namespace pav::config::testing
