#include "config/frm_config.h"

#include <string>

namespace pav::config {

namespace {

void Place(ui::Control& c, ui::Control* container, int left, int top, int width, int height) {
  c.SetContainer(container);
  c.Move(left, top, width, height);
}

void Spin(ui::ScrollBar& s, int min, int max, int designValue) {
  s.SetRange(min, max);
  s.SetValue(designValue);
}

// A list tab's frame with its list box and a row of 855 x 375 buttons under it; the
// row has places for Up, Down, Insert, Delete, Grab, View, Properties.
constexpr int kListFrameHeight = 3255;
constexpr int kButtonRowTop = 2790;
int ButtonLeft(int place) {
  return 120 + 960 * place;
}

void ListTab(ui::Frame& frame, ui::PictureBox& panel, const std::string& caption,
             ui::ListBox& list) {
  Place(frame, &panel, 120, 60, 6855, kListFrameHeight);
  frame.SetCaption(caption);
  Place(list, &frame, 120, 300, 6615, 2400);
}

void ListButton(ui::Button& b, ui::Frame& frame, int place, const std::string& caption) {
  Place(b, &frame, ButtonLeft(place), kButtonRowTop, 855, 375);
  b.SetCaption(caption);
}

}  // namespace

FrmConfig::FrmConfig() : ui::Window("frmConfig") {
  SetCaption("Pavorel");
  borderStyle = ui::BorderStyle::FixedToolWindow;
  minButton = false;
  maxButton = false;
  showInTaskbar = false;
  dialog = true;
  startPosition = ui::StartPosition::CenterScreen;
  // The panels (480 + 3735) and the row of OK and Cancel under them need a client area
  // of this size.
  SetClientSize(7335, 4740);

  mnuFile.SetCaption("&File");
  const char* fileCaptions[] = {"&New", "&Open file...", "&Save", "Save &As...", "-", "&Quit"};
  const char* fileShortcuts[] = {"Ctrl+N", "Ctrl+O", "Ctrl+S", "", "", ""};
  for (int i = 0; i < 6; ++i) {
    auto& item = mnuFileItem[static_cast<size_t>(i)];
    item = std::make_unique<ui::MenuItem>(*this, "mnuFileItem", i);
    item->parentMenu = "mnuFile";
    item->separator = i == kMenuFileSeparator;
    item->shortcut = fileShortcuts[i];
    item->SetCaption(fileCaptions[i]);
  }
  mnuHelp.SetCaption("&Help");
  const char* helpCaptions[] = {"&Content", "-", ""};
  for (int i = 0; i < 3; ++i) {
    auto& item = mnuHelpItem[static_cast<size_t>(i)];
    item = std::make_unique<ui::MenuItem>(*this, "mnuHelpItem", i);
    item->parentMenu = "mnuHelp";
    item->separator = i == kMenuHelpSeparator;
    item->shortcut = i == kMenuContent ? "F1" : "";
    item->SetCaption(helpCaptions[i]);
  }

  const char* tabCaptions[] = {"",         "&General", "&Pages", "&Include", "&Exclude",
                               "Tool Run", "Tool Nav", "Reboot", "&About"};
  for (int i = 1; i <= kTabCount; ++i) {
    auto& tab = tabConfig[static_cast<size_t>(i)];
    tab = std::make_unique<ui::PictureBox>(*this, "tabConfig", i);
    tab->look = ui::PictureLook::Tab;
    Place(*tab, nullptr, TabLeft(i), kTabTopHidden, kTabWidth, kTabHeight);
    auto& label = lblConfig[static_cast<size_t>(i)];
    label = std::make_unique<ui::Label>(*this, "lblConfig", i);
    Place(*label, tab.get(), 30, 60, 735, 255);
    label->SetCaption(tabCaptions[i]);
    auto& panel = picConfig[static_cast<size_t>(i)];
    panel = std::make_unique<ui::PictureBox>(*this, "picConfig", i);
    panel->look = ui::PictureLook::TabPanel;
    Place(*panel, nullptr, kPanelLeft, kPanelTop, kPanelWidth, kPanelHeight);
    panel->SetVisible(i == 1);
  }

  // General.
  ui::PictureBox& general = Panel(kTabGeneral);
  Place(fraHomePage, &general, 120, 60, 6855, 1320);
  fraHomePage.SetCaption("Home Page");
  Place(lblHomePage, &fraHomePage, 240, 315, 900, 255);
  lblHomePage.SetCaption("&Address :");
  Place(txtHomePage, &fraHomePage, 1140, 270, 5475, 315);
  txtHomePage.SetMaxLength(1024);
  Place(cmdCurPage, &fraHomePage, 1140, 630, 1575, 375);
  cmdCurPage.SetCaption("&Current page");
  Place(cmdDefPage, &fraHomePage, 2835, 630, 1575, 375);
  cmdDefPage.SetCaption("&Default page");
  Place(chkAutoHome, &fraHomePage, 240, 1035, 6375, 255);
  chkAutoHome.SetCaption("&Go to home page when entering navigation mode");

  // Each number box and its spin sit in the run of blanks of their label.
  Place(fraScreenSaver, &general, 120, 1440, 6855, 2250);
  fraScreenSaver.SetCaption("Screen Saver");
  Place(chkScreenSaveActive, &fraScreenSaver, 240, 270, 3000, 255);
  chkScreenSaveActive.SetCaption("&Screen save active");
  // Beside the question about the mouse: the first row's right is the page wait's.
  Place(chkLockOnEnd, &fraScreenSaver, 3600, 1650, 3135, 255);
  chkLockOnEnd.SetCaption("Loc&k the session when the screen saver ends");
  Place(lblScreenSaveTimeOut, &fraScreenSaver, 240, 630, 5000, 255);
  lblScreenSaveTimeOut.SetCaption("Screen save &delay :                                   minutes");
  Place(txtScreenSaveTimeOut, &fraScreenSaver, 2160, 585, 420, 315);
  txtScreenSaveTimeOut.SetMaxLength(2);
  Place(updScreenSaveTimeOut, &fraScreenSaver, 2580, 585, 255, 315);
  Spin(updScreenSaveTimeOut, 1, 60, 60);
  Place(chkAutoLoop, &fraScreenSaver, 240, 960, 3000, 255);
  chkAutoLoop.SetCaption("&Loop after last page");
  Place(lblDefaultTime, &fraScreenSaver, 240, 1305, 5000, 255);
  lblDefaultTime.SetCaption("Default display &time :                                  seconds");
  Place(txtDefaultTime, &fraScreenSaver, 2400, 1260, 480, 315);
  txtDefaultTime.SetMaxLength(3);
  Place(updDefaultTime, &fraScreenSaver, 2880, 1260, 255, 315);
  Spin(updDefaultTime, 1, 1000, 1);
  // Beside the first and third rows: how long a page may take, and when pages load again.
  Place(lblMaxTime, &fraScreenSaver, 3600, 315, 3135, 255);
  lblMaxTime.SetCaption("Wait at &most :" + std::string(17, ' ') + "seconds");
  Place(txtMaxTime, &fraScreenSaver, 4980, 270, 540, 315);
  txtMaxTime.SetMaxLength(4);
  Place(updMaxTime, &fraScreenSaver, 5520, 270, 255, 315);
  Spin(updMaxTime, 1, 9999, 9700);
  Place(lblRefresh, &fraScreenSaver, 3600, 1005, 3135, 255);
  lblRefresh.SetCaption("&Reload after :" + std::string(17, ' ') + "minutes");
  Place(txtRefresh, &fraScreenSaver, 4980, 960, 420, 315);
  txtRefresh.SetMaxLength(3);
  Place(updRefresh, &fraScreenSaver, 5400, 960, 255, 315);
  Spin(updRefresh, 1, 1000, 990);
  Place(lblMouseMove, &fraScreenSaver, 240, 1650, 3240, 255);
  lblMouseMove.SetCaption("&What to do if mouse move?");
  const char* moveCaptions[] = {"&Nothing", "&Enter navigation mode", "&Quit Pavorel"};
  const int moveLefts[] = {480, 1920, 4800};
  const int moveWidths[] = {1320, 2760, 1935};
  for (int i = 0; i < 3; ++i) {
    auto& opt = optMouseMove[static_cast<size_t>(i)];
    opt = std::make_unique<ui::OptionButton>(*this, "optMouseMove", i);
    opt->group = "optMouseMove";
    Place(*opt, &fraScreenSaver, moveLefts[i], 1935, moveWidths[i], 255);
    opt->SetCaption(moveCaptions[i]);
  }

  // Pages, Include, Exclude.
  ListTab(fraPageList, Panel(kTabPages), "Page &list:", lstPageList);
  ListButton(cmdListUp, fraPageList, 0, "&Up");
  ListButton(cmdListDown, fraPageList, 1, "&Down");
  ListButton(cmdListInsert, fraPageList, 2, "&Insert");
  ListButton(cmdListDelete, fraPageList, 3, "&Delete");
  ListButton(cmdListGrab, fraPageList, 4, "&Grab");
  ListButton(cmdListView, fraPageList, 5, "&View");
  ListButton(cmdListProps, fraPageList, 6, "&Properties");
  ListTab(fraInclude, Panel(kTabInclude), "I&nclude these addresses:", lstInclude);
  ListButton(cmdIncInsert, fraInclude, 2, "&Insert");
  ListButton(cmdIncDelete, fraInclude, 3, "&Delete");
  ListButton(cmdIncGrab, fraInclude, 4, "&Grab");
  ListButton(cmdIncView, fraInclude, 5, "&View");
  ListButton(cmdIncProps, fraInclude, 6, "&Properties");
  ListTab(fraExclude, Panel(kTabExclude), "&Exclude these addresses:", lstExclude);
  ListButton(cmdExcInsert, fraExclude, 2, "&Insert");
  ListButton(cmdExcDelete, fraExclude, 3, "&Delete");
  ListButton(cmdExcGrab, fraExclude, 4, "&Grab");
  ListButton(cmdExcView, fraExclude, 5, "&View");
  ListButton(cmdExcProps, fraExclude, 6, "&Properties");

  // Tool Run, Tool Nav.
  ListTab(fraToolRun, Panel(kTabToolRun), "Screen Saver Tool Bar", lstToolRun);
  ListButton(cmdToolRunProps, fraToolRun, 0, "&Properties");
  Place(lblToolRun, &fraToolRun, 1200, kButtonRowTop - 30, 5535, 435);
  ListTab(fraToolNav, Panel(kTabToolNav), "Navigation Tool Bar", lstToolNav);
  ListButton(cmdToolNavProps, fraToolNav, 0, "&Properties");

  // Reboot.
  Place(fraReboot, &Panel(kTabReboot), 120, 60, 6855, kListFrameHeight);
  fraReboot.SetCaption("Reboot");
  Place(chkReboot, &fraReboot, 240, 300, 3000, 255);
  chkReboot.SetCaption("Auto &reboot");
  Place(lblRebootTime, &fraReboot, 480, 705, 2700, 255);
  lblRebootTime.SetCaption("Reboot time:                  :");
  Place(txtRebootTimeH, &fraReboot, 1680, 660, 375, 315);
  txtRebootTimeH.SetMaxLength(2);
  Place(updRebootTimeH, &fraReboot, 2055, 660, 255, 315);
  Spin(updRebootTimeH, 1, 24, 23);
  Place(txtRebootTimeM, &fraReboot, 2580, 660, 375, 315);
  txtRebootTimeM.SetMaxLength(2);
  Place(updRebootTimeM, &fraReboot, 2955, 660, 255, 315);
  Spin(updRebootTimeM, 1, 60, 24);
  Place(chkForceReboot, &fraReboot, 480, 1110, 3000, 255);
  chkForceReboot.SetCaption("&Force reboot");
  Place(chkAutoLogin, &fraReboot, 240, 1530, 3600, 255);
  chkAutoLogin.SetCaption("Windows NT Auto &login");
  const int fieldTops[] = {1920, 2340, 2760};
  ui::Label* fieldLabels[] = {&lblUserName, &lblPassword, &lblDomain};
  ui::TextBox* fieldBoxes[] = {&txtUserName, &txtPassword, &txtDomain};
  const char* fieldCaptions[] = {"&User name:", "&Password:", "&NT Domain:"};
  for (int i = 0; i < 3; ++i) {
    Place(*fieldLabels[i], &fraReboot, 480, fieldTops[i] + 45, 1200, 255);
    fieldLabels[i]->SetCaption(fieldCaptions[i]);
    Place(*fieldBoxes[i], &fraReboot, 1800, fieldTops[i], 3495, 315);
    fieldBoxes[i]->SetMaxLength(255);
  }
  txtPassword.password = true;

  // About.
  Place(frmAbout, &Panel(kTabAbout), 120, 60, 6855, kListFrameHeight);
  for (int i = 1; i <= 3; ++i) {
    auto& label = lblAbout[static_cast<size_t>(i)];
    label = std::make_unique<ui::Label>(*this, "lblAbout", i);
  }
  Place(About(1), &frmAbout, 240, 330, 6375, 255);
  Place(About(2), &frmAbout, 240, 660, 6375, 495);
  Place(About(3), &frmAbout, 240, 1200, 6375, 255);
  Place(cmdPavix, &frmAbout, 240, 1560, 2415, 375);
  Place(lblEMail, &frmAbout, 240, 2130, 6375, 255);
  lblEMail.SetCaption("Please, fill your &e-mail address:");
  Place(txtEMail, &frmAbout, 240, 2415, 6375, 315);
  txtEMail.SetMaxLength(255);
  Place(chkPrivate, &frmAbout, 240, 2865, 6375, 255);
  chkPrivate.SetCaption("&Check this if you don't want to receive product announcements by e-mail");

  // Outside the panels: the row under them.
  Place(chkDefaultSS, nullptr, 240, 4350, 4800, 255);
  chkDefaultSS.SetVisible(false);
  Place(cmdOK, nullptr, 5160, 4290, 975, 375);
  cmdOK.SetCaption("OK");
  cmdOK.isDefault = true;
  Place(cmdCancel, nullptr, 6240, 4290, 975, 375);
  cmdCancel.SetCaption("Cancel");
  cmdCancel.isCancel = true;
  chkDefaultSS.ZOrder(0);
  cmdOK.ZOrder(0);
  cmdCancel.ZOrder(0);

  int tab = 0;
  for (ui::Control* c : Controls()) c->SetTabIndex(tab++);
}

}  // namespace pav::config
