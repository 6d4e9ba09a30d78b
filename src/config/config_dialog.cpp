#include "config/config_dialog.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "config/config_bindings.h"
#include "config/control_groups.h"
#include "config/dialogs.h"
#include "config/file_menu.h"
#include "config/frm_config.h"
#include "config/frm_props.h"
#include "config/list_editors.h"
#include "config/number_box.h"
#include "document/conversions.h"
#include "document/fields.h"
#include "document/file_commands.h"
#include "settings/reboot.h"
#include "settings/settings_store.h"

namespace pav::config {

ConfigDialog::ConfigDialog() = default;
ConfigDialog::~ConfigDialog() = default;

namespace {

constexpr const char* kProgramName = "Pavorel";
constexpr const char* kMakerNotice =
    ", a web-page presentation screen saver and kiosk. Copyright Merovane.";
constexpr int kVersionMajor = 1, kVersionMinor = 0, kVersionRevision = 0;

// The option button that shows an OnMouseMove: its number, the first for one outside the set.
int MouseMoveOption(settings::MouseMoveAction action) {
  const int n = settings::StoredNumber(action);
  return n >= 0 && n <= 2 ? n : 0;
}

std::string VersionText() {
  return "Version " + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
         std::to_string(kVersionRevision);
}

ConfigModel ModelOf(DialogParts& d) {
  return {d.presentation, d.settings, d.screenSaver, d.reboot};
}

void LayoutTabStrip(ConfigDialog& dialog) {
  FrmConfig& f = *dialog.frmConfig;
  for (int i = 1; i <= kTabCount; ++i) {
    bool shown = i == dialog.state.ConfigTab;
    f.Panel(i).SetVisible(shown);
    f.Panel(i).Move(kPanelLeft, kPanelTop, kPanelWidth, kPanelHeight);
    f.Tab(i).Move(TabLeft(i), shown ? kTabTopShown : kTabTopHidden, kTabWidth, kTabHeight);
  }
  for (int i = 1; i <= kTabCount; ++i) {
    if (i != dialog.state.ConfigTab) f.Tab(i).ZOrder(1);
  }
  f.Tab(dialog.state.ConfigTab).ZOrder(0);
}

void FillAboutTab(DialogParts& d, FrmConfig& f) {
  const std::string& site = d.webSiteAddress;
  f.HelpItem(kMenuWebSite).SetCaption(std::string(kProgramName) + " on internet");
  f.frmAbout.SetCaption(std::string("About ") + kProgramName + ":");
  f.About(1).SetCaption("Visit us at: " + site);
  f.About(2).SetCaption(std::string(kProgramName) + kMakerNotice);
  f.About(3).SetCaption(VersionText());
  f.cmdPavix.SetCaption(std::string("&Visit ") + kProgramName + " site");
  f.txtEMail.SetText(d.settings.EMail);
  f.chkDefaultSS.SetVisible(true);
  f.chkDefaultSS.SetCaption("&Set this presentation as current screen saver");
}

void FillGeneralTab(DialogParts& d, FrmConfig& f) {
  f.MouseMove(MouseMoveOption(d.settings.OnMouseMove)).SetValue(true);
  f.MouseMove(2).SetCaption(std::string("&Quit ") + kProgramName);
  UpdateToolRunNote(f);
}

void FillDefaultSaver(DialogParts& d, FrmConfig& f) {
  bool already = d.presentation.IsDefaultFile && d.screenSaver.IsCurrentSaver;
  f.chkDefaultSS.SetChecked(already);
  f.chkDefaultSS.SetEnabled(!already);
}

void FillOnce(DialogParts& d) {
  ConfigDialog& dialog = d.config;
  FrmConfig& f = *dialog.frmConfig;
  FillAboutTab(d, f);
  FillGeneralTab(d, f);
  FillBoundControls(ModelOf(d), f);
  ApplyEnablingRules(f, d.osKind);
  FillDefaultSaver(d, f);
  dialog.state.ConfigTab = d.settings.EMail.empty() ? kTabAbout : kTabGeneral;
  LayoutTabStrip(dialog);
  FillConfigLists(d);
  dialog.state.WorkShowAddressBox = d.toolbars.ShowAddressBox;
  if (d.settings.EMail.empty()) d.platform.windows->SetFocus(f.txtEMail);
  dialog.state.ConfigFilled = true;
}

void KeepGeneral(DialogParts& d, FrmConfig& f) {
  // A stored number outside the set shows as the first option and stays as it was
  // unless another option is chosen.
  const int chosen = f.MouseMove(0).Value() ? 0 : f.MouseMove(1).Value() ? 1 : 2;
  if (chosen != MouseMoveOption(d.settings.OnMouseMove))
    d.settings.OnMouseMove = static_cast<settings::MouseMoveAction>(chosen);
  d.presentation.IsDefaultFile = f.chkDefaultSS.Checked();
  // Only a local file becomes the default presentation this way: a web show's path is its
  // copy in the cache, and its address is set by an administrator (pavorel-tool reg).
  if (d.presentation.IsDefaultFile && d.presentation.SourceAddress.empty())
    settings::WriteMachineSetting(d.store, "", "DefaultFile", d.presentation.FilePath);
}

void KeepAbout(DialogParts& d, FrmConfig& f) {
  std::string address = document::TrimSpaces(f.txtEMail.Text());
  if (d.settings.EMail != address) {
    d.settings.EMail = address;
    d.settings.EMailRegistered = false;
  }
}

void KeepLists(DialogParts& d) {
  const ConfigState& s = d.config.state;
  d.presentation.Pages = s.WorkPages;
  d.presentation.Excludes = s.WorkExcludes;
  d.presentation.Includes = s.WorkIncludes;
  d.toolbars.RunButtons = s.WorkRunButtons;
  d.toolbars.NavButtons = s.WorkNavButtons;
  d.toolbars.ShowAddressBox = s.WorkShowAddressBox;
}

// The dialog has been unloaded (OK, Cancel, the close box, or the program's end). The
// form is destroyed once the handler that closed it has returned.
void Form_Unload(DialogParts& d) {
  d.config.state.ConfigFilled = false;
  d.host.DialogClosed();
  std::shared_ptr<FrmConfig> closed(std::move(d.config.frmConfig));
  platform::Platform& platform = d.platform;
  platform.events->Post([&platform, closed] { platform.windows->Detach(*closed); });
}

void WireCheckBoxes(DialogParts& d, FrmConfig& f) {
  auto mark = [&d] { MarkChanged(d); };
  // Every check box marks the presentation changed; one that enables others applies the
  // enabling rules too.
  for (const CheckBinding& row : CheckBindings()) (f.*row.box).onClick = mark;
  for (const EnablingRule& rule : EnablingRules()) {
    (f.*rule.box).onClick = [&d, &f] {
      ApplyEnablingRules(f, d.osKind);
      MarkChanged(d);
    };
  }
  f.chkDefaultSS.onClick = mark;
  for (int i = 0; i < 3; ++i) {
    f.MouseMove(i).onClick = [&d, &f] {
      MarkChanged(d);
      UpdateToolRunNote(f);
    };
  }
}

void WireBoxes(DialogParts& d, FrmConfig& f) {
  auto mark = [&d] { MarkChanged(d); };
  for (ui::Control* c : f.Controls()) {
    if (c->GetKind() != ui::Kind::TextBox) continue;
    auto* box = static_cast<ui::TextBox*>(c);
    box->onGotFocus = [box] { SelectAllOnFocus(*box); };
    box->onChange = mark;
  }
  for (const NumberBinding& row : NumberBindings())
    BindNumberBox(f.*row.box, f.*row.spin, row.rule, mark);
  f.txtScreenSaveTimeOut.onLostFocus = [&f] {
    if (document::LeadingNumber(f.txtScreenSaveTimeOut.Text()) > kDelayRule.high) {
      f.txtScreenSaveTimeOut.SetText(std::to_string(kDelayRule.high));
    }
  };
}

void WireButtons(DialogParts& d, FrmConfig& f) {
  f.cmdOK.onClick = [&d] { cmdOK_Click(d); };
  f.cmdCancel.onClick = [&d] { cmdCancel_Click(d); };
  f.cmdCurPage.onClick = [&d, &f] {
    MarkChanged(d);
    if (auto shown = d.host.VisibleSlotAddress()) f.txtHomePage.SetText(*shown);
  };
  f.cmdDefPage.onClick = [&d, &f] {
    MarkChanged(d);
    f.txtHomePage.SetText(d.webSiteAddress);
  };
  f.cmdPavix.onClick = [&d] { d.host.ShowInVisibleSlot(d.webSiteAddress); };
  for (int i = 1; i <= kTabCount; ++i) {
    f.Tab(i).onClick = [&d, i] { SwitchConfigTab(d.config, i); };
    f.TabLabel(i).onClick = [&d, i] { SwitchConfigTab(d.config, i); };
  }
}

void WireForm(DialogParts& d, FrmConfig& f) {
  WireCheckBoxes(d, f);
  WireBoxes(d, f);
  WireButtons(d, f);
  WireFileMenu(d, f);
  WireListEditors(d, f);
  f.onActivate = [&d] { FillConfigDialog(d); };
  f.onUnload = [&d] { Form_Unload(d); };
}

void LoadConfigDialog(DialogParts& d) {
  d.config.state = ConfigState{};
  d.config.frmConfig = std::make_unique<FrmConfig>();
  FrmConfig& f = *d.config.frmConfig;
  WireForm(d, f);
  f.loaded = true;
  d.platform.windows->Attach(f);
}

}  // namespace

bool ConfigDialogLoaded(const ConfigDialog& dialog) {
  return dialog.frmConfig && dialog.frmConfig->loaded;
}

void OpenConfigDialog(DialogParts& d) {
  if (!ConfigDialogLoaded(d.config)) LoadConfigDialog(d);
  d.config.frmConfig->SetVisible(true);
  RaiseConfigWindows(d);
  // Activation fills the dialog; a window system that reports no activation for a
  // window that is already active must not leave it empty.
  if (ConfigDialogLoaded(d.config) && !d.config.state.ConfigFilled) FillConfigDialog(d);
}

void FillConfigDialog(DialogParts& d) {
  if (!ConfigDialogLoaded(d.config)) return;
  d.host.ShowCursor();
  if (!d.config.state.ConfigFilled) FillOnce(d);
  document::UpdateConfigCaption(*d.config.frmConfig, d.presentation);
}

void P_ConfigKeep(DialogParts& d) {
  if (!ConfigDialogLoaded(d.config)) return;
  FrmConfig& f = *d.config.frmConfig;
  KeepBoundControls(ModelOf(d), f);
  settings::ComputeNextReboot(d.reboot, d.platform.clock->Now());
  KeepGeneral(d, f);
  KeepAbout(d, f);
  KeepLists(d);
}

void SwitchConfigTab(ConfigDialog& dialog, int index) {
  if (!dialog.frmConfig || index < 1 || index > kTabCount) return;
  int old = dialog.state.ConfigTab;
  if (index == old) return;
  FrmConfig& f = *dialog.frmConfig;
  f.Panel(index).SetVisible(true);
  f.Panel(index).ZOrder(0);
  f.Tab(index).ZOrder(0);
  f.Tab(index).SetTop(kTabTopShown);
  f.Panel(old).SetVisible(false);
  f.Tab(old).ZOrder(1);
  f.Tab(old).SetTop(kTabTopHidden);
  dialog.state.ConfigTab = static_cast<std::int16_t>(index);
}

void RaiseConfigWindows(DialogParts& d) {
  // The navigation bar first, then the screen-saver bar.
  const toolbars::ToolBarWindows& bars = d.toolbars.Windows;
  for (ui::Window* bar : {static_cast<ui::Window*>(bars.frmToolNav.get()),
                          static_cast<ui::Window*>(bars.frmToolRun.get())}) {
    if (bar) d.platform.windows->SetTopmost(*bar, true, true);
  }
  if (ConfigDialogLoaded(d.config)) d.platform.windows->SetTopmost(*d.config.frmConfig, true, true);
}

void LowerConfigDialog(DialogParts& d) {
  if (ConfigDialogLoaded(d.config))
    d.platform.windows->SetTopmost(*d.config.frmConfig, false, false);
}

void MarkChanged(DialogParts& d) {
  if (d.config.state.ConfigFilled) d.presentation.Changed = true;
}

void SelectAllOnFocus(ui::TextBox& box) {
  box.SetSelection(0, static_cast<int>(box.Text().size()));
}

bool IsValidEMail(const std::string& text) {
  std::string t = document::TrimSpaces(text);
  if (t.empty()) return false;
  std::size_t at = t.find('@');
  if (at == std::string::npos) return false;
  return t.find('.', at) != std::string::npos;
}

void UpdateToolRunNote(FrmConfig& f) {
  std::string note = "Tool Run is visible";
  if (f.MouseMove(1).Value()) {
    note = std::string("Tool Run is not visible because ") + kProgramName +
           " switches to navigation mode when mouse moves";
  } else if (f.MouseMove(2).Value()) {
    note =
        std::string("Tool Run is not visible because ") + kProgramName + " quits when mouse moves";
  }
  f.lblToolRun.SetCaption(note);
}

void ResetPresentation(DialogParts& d) {
  document::ResetPresentationFields(d.presentation);
  d.config.state.ConfigFilled = false;
  FillConfigDialog(d);
  d.presentation.Changed = false;
}

void RefillConfigDialog(DialogParts& d) {
  if (!ConfigDialogLoaded(d.config)) return;
  d.config.state.ConfigFilled = false;
  FillConfigDialog(d);
}

bool CloseConfigWindow(DialogParts& d, const std::string& formName) {
  if (formName == "frmConfig") {
    if (ConfigDialogLoaded(d.config)) d.config.frmConfig->RequestClose(ui::CloseMode::Program);
    return true;
  }
  if (formName == "frmProps") {
    if (d.config.frmProps && d.config.frmProps->loaded)
      d.config.frmProps->RequestClose(ui::CloseMode::Program);
    return true;
  }
  return false;
}

void cmdOK_Click(DialogParts& d) {
  FrmConfig& f = *d.config.frmConfig;
  std::string address = document::TrimSpaces(f.txtEMail.Text());
  if (!address.empty() && !IsValidEMail(address)) {
    SwitchConfigTab(d.config, kTabAbout);
    LowerConfigDialog(d);
    d.platform.dialogs->MessageBox("Incorrect e-mail address !", "Error",
                                   platform::MessageIcon::Error, platform::MessageButtons::Ok);
    RaiseConfigWindows(d);
    return;
  }
  P_ConfigKeep(d);
  RunFileCommand(d, document::FileCommandKind::Save);
  d.host.StartMouseGrace();
  d.host.ResetCursorReference();
  if (ConfigDialogLoaded(d.config)) d.config.frmConfig->RequestClose(ui::CloseMode::Program);
}

void cmdCancel_Click(DialogParts& d) {
  d.host.StartMouseGrace();
  d.config.frmConfig->RequestClose(ui::CloseMode::Program);
}

}  // namespace pav::config
