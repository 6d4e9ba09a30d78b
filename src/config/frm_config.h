#pragma once
// The configuration dialog as a model: every control under its name, with the captions,
// limits, spin ranges and design values it starts with. A new FrmConfig is made at each
// opening, so every control starts from these values.

#include <array>
#include <memory>

#include "config/config_tabs.h"
#include "platform/controls.h"

namespace pav::config {

// Indices of the menu items, in the numbering the File menu and FileCommand share.
constexpr int kMenuNew = 0, kMenuOpen = 1, kMenuSave = 2, kMenuSaveAs = 3, kMenuFileSeparator = 4,
              kMenuQuit = 5;
constexpr int kMenuContent = 0, kMenuHelpSeparator = 1, kMenuWebSite = 2;

// A control array indexed from 1 (the tab strip), kept as a plain array of owners.
template <typename T>
using TabArray = std::array<std::unique_ptr<T>, kTabCount + 1>;  // element 0 unused

struct FrmConfig : ui::Window {
  FrmConfig();

  // Outside the panels.
  ui::Button cmdOK{*this, "cmdOK"};
  ui::Button cmdCancel{*this, "cmdCancel"};
  ui::CheckBox chkDefaultSS{*this, "chkDefaultSS"};
  ui::MenuItem mnuFile{*this, "mnuFile"};
  std::array<std::unique_ptr<ui::MenuItem>, 6> mnuFileItem;
  ui::MenuItem mnuHelp{*this, "mnuHelp"};
  std::array<std::unique_ptr<ui::MenuItem>, 3> mnuHelpItem;

  // The tab strip: tabs, their labels, and the panels.
  TabArray<ui::PictureBox> tabConfig;
  TabArray<ui::Label> lblConfig;
  TabArray<ui::PictureBox> picConfig;

  // General.
  ui::Frame fraHomePage{*this, "fraHomePage"};
  ui::Label lblHomePage{*this, "lblHomePage"};
  ui::TextBox txtHomePage{*this, "txtHomePage"};
  ui::Button cmdCurPage{*this, "cmdCurPage"};
  ui::Button cmdDefPage{*this, "cmdDefPage"};
  ui::CheckBox chkAutoHome{*this, "chkAutoHome"};
  ui::Frame fraScreenSaver{*this, "fraScreenSaver"};
  ui::CheckBox chkScreenSaveActive{*this, "chkScreenSaveActive"};
  ui::CheckBox chkLockOnEnd{*this, "chkLockOnEnd"};
  ui::Label lblScreenSaveTimeOut{*this, "lblScreenSaveTimeOut"};
  ui::TextBox txtScreenSaveTimeOut{*this, "txtScreenSaveTimeOut"};
  ui::ScrollBar updScreenSaveTimeOut{*this, "updScreenSaveTimeOut"};
  ui::CheckBox chkAutoLoop{*this, "chkAutoLoop"};
  ui::Label lblDefaultTime{*this, "lblDefaultTime"};
  ui::TextBox txtDefaultTime{*this, "txtDefaultTime"};
  ui::ScrollBar updDefaultTime{*this, "updDefaultTime"};
  ui::Label lblMaxTime{*this, "lblMaxTime"};
  ui::TextBox txtMaxTime{*this, "txtMaxTime"};
  ui::ScrollBar updMaxTime{*this, "updMaxTime"};
  ui::Label lblRefresh{*this, "lblRefresh"};
  ui::TextBox txtRefresh{*this, "txtRefresh"};
  ui::ScrollBar updRefresh{*this, "updRefresh"};
  ui::Label lblMouseMove{*this, "lblMouseMove"};
  std::array<std::unique_ptr<ui::OptionButton>, 3> optMouseMove;

  // Pages.
  ui::Frame fraPageList{*this, "fraPageList"};
  ui::ListBox lstPageList{*this, "lstPageList"};
  ui::Button cmdListUp{*this, "cmdListUp"};
  ui::Button cmdListDown{*this, "cmdListDown"};
  ui::Button cmdListInsert{*this, "cmdListInsert"};
  ui::Button cmdListDelete{*this, "cmdListDelete"};
  ui::Button cmdListGrab{*this, "cmdListGrab"};
  ui::Button cmdListView{*this, "cmdListView"};
  ui::Button cmdListProps{*this, "cmdListProps"};

  // Include.
  ui::Frame fraInclude{*this, "fraInclude"};
  ui::ListBox lstInclude{*this, "lstInclude"};
  ui::Button cmdIncInsert{*this, "cmdIncInsert"};
  ui::Button cmdIncDelete{*this, "cmdIncDelete"};
  ui::Button cmdIncGrab{*this, "cmdIncGrab"};
  ui::Button cmdIncView{*this, "cmdIncView"};
  ui::Button cmdIncProps{*this, "cmdIncProps"};

  // Exclude.
  ui::Frame fraExclude{*this, "fraExclude"};
  ui::ListBox lstExclude{*this, "lstExclude"};
  ui::Button cmdExcInsert{*this, "cmdExcInsert"};
  ui::Button cmdExcDelete{*this, "cmdExcDelete"};
  ui::Button cmdExcGrab{*this, "cmdExcGrab"};
  ui::Button cmdExcView{*this, "cmdExcView"};
  ui::Button cmdExcProps{*this, "cmdExcProps"};

  // Tool Run.
  ui::Frame fraToolRun{*this, "fraToolRun"};
  ui::ListBox lstToolRun{*this, "lstToolRun"};
  ui::Button cmdToolRunProps{*this, "cmdToolRunProps"};
  ui::Label lblToolRun{*this, "lblToolRun"};

  // Tool Nav.
  ui::Frame fraToolNav{*this, "fraToolNav"};
  ui::ListBox lstToolNav{*this, "lstToolNav"};
  ui::Button cmdToolNavProps{*this, "cmdToolNavProps"};

  // Reboot.
  ui::Frame fraReboot{*this, "fraReboot"};
  ui::CheckBox chkReboot{*this, "chkReboot"};
  ui::Label lblRebootTime{*this, "lblRebootTime"};
  ui::TextBox txtRebootTimeH{*this, "txtRebootTimeH"};
  ui::ScrollBar updRebootTimeH{*this, "updRebootTimeH"};
  ui::TextBox txtRebootTimeM{*this, "txtRebootTimeM"};
  ui::ScrollBar updRebootTimeM{*this, "updRebootTimeM"};
  ui::CheckBox chkForceReboot{*this, "chkForceReboot"};
  ui::CheckBox chkAutoLogin{*this, "chkAutoLogin"};
  ui::Label lblUserName{*this, "lblUserName"};
  ui::TextBox txtUserName{*this, "txtUserName"};
  ui::Label lblPassword{*this, "lblPassword"};
  ui::TextBox txtPassword{*this, "txtPassword"};
  ui::Label lblDomain{*this, "lblDomain"};
  ui::TextBox txtDomain{*this, "txtDomain"};

  // About.
  ui::Frame frmAbout{*this, "frmAbout"};
  std::array<std::unique_ptr<ui::Label>, 4> lblAbout;  // 1..3
  ui::Button cmdPavix{*this, "cmdPavix"};
  ui::Label lblEMail{*this, "lblEMail"};
  ui::TextBox txtEMail{*this, "txtEMail"};
  ui::CheckBox chkPrivate{*this, "chkPrivate"};

  ui::OptionButton& MouseMove(int i) { return *optMouseMove[static_cast<size_t>(i)]; }
  ui::PictureBox& Tab(int i) { return *tabConfig[static_cast<size_t>(i)]; }
  ui::Label& TabLabel(int i) { return *lblConfig[static_cast<size_t>(i)]; }
  ui::PictureBox& Panel(int i) { return *picConfig[static_cast<size_t>(i)]; }
  ui::MenuItem& FileItem(int i) { return *mnuFileItem[static_cast<size_t>(i)]; }
  ui::MenuItem& HelpItem(int i) { return *mnuHelpItem[static_cast<size_t>(i)]; }
  ui::Label& About(int i) { return *lblAbout[static_cast<size_t>(i)]; }
};

// Geometry of the tab strip, in twips.
constexpr int kPanelLeft = 120, kPanelTop = 480, kPanelWidth = 7095, kPanelHeight = 3735;
constexpr int kTabWidth = 795, kTabHeight = 315, kTabTopShown = 180, kTabTopHidden = 210;
inline int TabLeft(int i) {
  return 795 * i - 675;
}

}  // namespace pav::config
