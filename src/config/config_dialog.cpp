#include "config/config_dialog.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "app/program.h"
#include "config/config_bindings.h"
#include "config/control_groups.h"
#include "config/dialog_links.h"
#include "config/file_menu.h"
#include "config/frm_config.h"
#include "config/frm_props.h"
#include "config/list_editors.h"
#include "config/number_box.h"
#include "document/conversions.h"
#include "document/fields.h"
#include "document/file_commands.h"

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

ConfigModel ModelOf(app::Program& p) {
  return {p.presentation, p.settings, p.screenSaver, p.reboot};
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

void FillAboutTab(app::Program& p, FrmConfig& f) {
  const std::string& site = p.facts.WebSiteAddress;
  f.HelpItem(kMenuWebSite).SetCaption(std::string(kProgramName) + " on internet");
  f.frmAbout.SetCaption(std::string("About ") + kProgramName + ":");
  f.About(1).SetCaption("Visit us at: " + site);
  f.About(2).SetCaption(std::string(kProgramName) + kMakerNotice);
  f.About(3).SetCaption(VersionText());
  f.cmdPavix.SetCaption(std::string("&Visit ") + kProgramName + " site");
  f.txtEMail.SetText(p.settings.EMail);
  f.chkDefaultSS.SetVisible(true);
  f.chkDefaultSS.SetCaption("&Set this presentation as current screen saver");
}

void FillGeneralTab(app::Program& p, FrmConfig& f) {
  f.MouseMove(MouseMoveOption(p.settings.OnMouseMove)).SetValue(true);
  f.MouseMove(2).SetCaption(std::string("&Quit ") + kProgramName);
  UpdateToolRunNote(f);
}

void FillDefaultSaver(app::Program& p, FrmConfig& f) {
  bool already = p.presentation.IsDefaultFile && p.screenSaver.IsCurrentSaver;
  f.chkDefaultSS.SetChecked(already);
  f.chkDefaultSS.SetEnabled(!already);
}

void FillOnce(app::Program& p) {
  ConfigDialog& dialog = p.config;
  FrmConfig& f = *dialog.frmConfig;
  FillAboutTab(p, f);
  FillGeneralTab(p, f);
  FillBoundControls(ModelOf(p), f);
  ApplyEnablingRules(f, p.facts.OsKind);
  FillDefaultSaver(p, f);
  dialog.state.ConfigTab = p.settings.EMail.empty() ? kTabAbout : kTabGeneral;
  LayoutTabStrip(dialog);
  FillConfigLists(p);
  dialog.state.WorkShowAddressBox = p.toolbars.ShowAddressBox;
  if (p.settings.EMail.empty()) p.platform.windows->SetFocus(f.txtEMail);
  dialog.state.ConfigFilled = true;
}

void KeepGeneral(app::Program& p, FrmConfig& f) {
  // A stored number outside the set shows as the first option and stays as it was
  // unless another option is chosen.
  const int chosen = f.MouseMove(0).Value() ? 0 : f.MouseMove(1).Value() ? 1 : 2;
  if (chosen != MouseMoveOption(p.settings.OnMouseMove))
    p.settings.OnMouseMove = static_cast<settings::MouseMoveAction>(chosen);
  p.presentation.IsDefaultFile = f.chkDefaultSS.Checked();
  // Only a local file becomes the default presentation this way: a web show's path is its
  // copy in the cache, and its address is set by an administrator (pavorel-tool reg).
  if (p.presentation.IsDefaultFile && p.presentation.SourceAddress.empty())
    StoreDefaultFile(p, p.presentation.FilePath);
}

void KeepAbout(app::Program& p, FrmConfig& f) {
  std::string address = document::TrimSpaces(f.txtEMail.Text());
  if (p.settings.EMail != address) {
    p.settings.EMail = address;
    p.settings.EMailRegistered = false;
  }
}

void KeepLists(app::Program& p) {
  const ConfigState& s = p.config.state;
  p.presentation.Pages = s.WorkPages;
  p.presentation.Excludes = s.WorkExcludes;
  p.presentation.Includes = s.WorkIncludes;
  p.toolbars.RunButtons = s.WorkRunButtons;
  p.toolbars.NavButtons = s.WorkNavButtons;
  p.toolbars.ShowAddressBox = s.WorkShowAddressBox;
}

void SetCursorAfterClosing(app::Program& p) {
  bool mayShow = p.run.NavigationMode ? NavBarMayShowNow(p) : RunBarMayShowNow(p);
  if (mayShow) {
    ShowCursorNow(p);
  } else {
    HideCursorNow(p);
  }
}

// The dialog has been unloaded (OK, Cancel, the close box, or the program's end). The
// form is destroyed once the handler that closed it has returned.
void Form_Unload(app::Program& p) {
  if (StartedToConfigure(p)) {
    RequestState(p, app::RunState::FINPROG);
  } else {
    RequestState(p, app::RunState::NAVIGATE);
    p.config.state.ConfigFilled = false;
    SetCursorAfterClosing(p);
  }
  std::shared_ptr<FrmConfig> closed(std::move(p.config.frmConfig));
  platform::Platform& platform = p.platform;
  platform.events->Post([&platform, closed] { platform.windows->Detach(*closed); });
}

void WireCheckBoxes(app::Program& p, FrmConfig& f) {
  auto mark = [&p] { MarkChanged(p); };
  // Every check box marks the presentation changed; one that enables others applies the
  // enabling rules too.
  for (const CheckBinding& row : CheckBindings()) (f.*row.box).onClick = mark;
  for (const EnablingRule& rule : EnablingRules()) {
    (f.*rule.box).onClick = [&p, &f] {
      ApplyEnablingRules(f, p.facts.OsKind);
      MarkChanged(p);
    };
  }
  f.chkDefaultSS.onClick = mark;
  for (int i = 0; i < 3; ++i) {
    f.MouseMove(i).onClick = [&p, &f] {
      MarkChanged(p);
      UpdateToolRunNote(f);
    };
  }
}

void WireBoxes(app::Program& p, FrmConfig& f) {
  auto mark = [&p] { MarkChanged(p); };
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

void WireButtons(app::Program& p, FrmConfig& f) {
  f.cmdOK.onClick = [&p] { cmdOK_Click(p); };
  f.cmdCancel.onClick = [&p] { cmdCancel_Click(p); };
  f.cmdCurPage.onClick = [&p, &f] {
    MarkChanged(p);
    if (VisibleSlotValid(p)) f.txtHomePage.SetText(VisibleSlotAddress(p));
  };
  f.cmdDefPage.onClick = [&p, &f] {
    MarkChanged(p);
    f.txtHomePage.SetText(p.facts.WebSiteAddress);
  };
  f.cmdPavix.onClick = [&p] { ShowInVisibleSlot(p, p.facts.WebSiteAddress); };
  for (int i = 1; i <= kTabCount; ++i) {
    f.Tab(i).onClick = [&p, i] { SwitchConfigTab(p.config, i); };
    f.TabLabel(i).onClick = [&p, i] { SwitchConfigTab(p.config, i); };
  }
}

void WireForm(app::Program& p, FrmConfig& f) {
  WireCheckBoxes(p, f);
  WireBoxes(p, f);
  WireButtons(p, f);
  WireFileMenu(p, f);
  WireListEditors(p, f);
  f.onActivate = [&p] { FillConfigDialog(p); };
  f.onUnload = [&p] { Form_Unload(p); };
}

void LoadConfigDialog(app::Program& p) {
  p.config.state = ConfigState{};
  p.config.frmConfig = std::make_unique<FrmConfig>();
  FrmConfig& f = *p.config.frmConfig;
  WireForm(p, f);
  f.loaded = true;
  p.platform.windows->Attach(f);
}

}  // namespace

bool ConfigDialogLoaded(const app::Program& program) {
  return program.config.frmConfig && program.config.frmConfig->loaded;
}

void OpenConfigDialog(app::Program& p) {
  if (!ConfigDialogLoaded(p)) LoadConfigDialog(p);
  p.config.frmConfig->SetVisible(true);
  RaiseConfigWindows(p);
  // Activation fills the dialog; a window system that reports no activation for a
  // window that is already active must not leave it empty.
  if (ConfigDialogLoaded(p) && !p.config.state.ConfigFilled) FillConfigDialog(p);
}

void FillConfigDialog(app::Program& p) {
  if (!ConfigDialogLoaded(p)) return;
  ShowCursorNow(p);
  if (!p.config.state.ConfigFilled) FillOnce(p);
  document::UpdateConfigCaption(*p.config.frmConfig, p.presentation);
}

void P_ConfigKeep(app::Program& p) {
  if (!ConfigDialogLoaded(p)) return;
  FrmConfig& f = *p.config.frmConfig;
  KeepBoundControls(ModelOf(p), f);
  ComputeNextRebootNow(p);
  KeepGeneral(p, f);
  KeepAbout(p, f);
  KeepLists(p);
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

void RaiseConfigWindows(app::Program& p) {
  for (ui::Window* bar : ToolBarWindows(p)) p.platform.windows->SetTopmost(*bar, true, true);
  if (ConfigDialogLoaded(p)) p.platform.windows->SetTopmost(*p.config.frmConfig, true, true);
}

void LowerConfigDialog(app::Program& p) {
  if (ConfigDialogLoaded(p)) p.platform.windows->SetTopmost(*p.config.frmConfig, false, false);
}

void MarkChanged(app::Program& p) {
  if (p.config.state.ConfigFilled) p.presentation.Changed = true;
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

void ResetPresentation(app::Program& p) {
  document::ResetPresentationFields(p.presentation);
  p.config.state.ConfigFilled = false;
  FillConfigDialog(p);
  p.presentation.Changed = false;
}

void RefillConfigDialog(app::Program& p) {
  if (!ConfigDialogLoaded(p)) return;
  p.config.state.ConfigFilled = false;
  FillConfigDialog(p);
}

void InstallConfigSeams(app::Program& p) {
  app::Seams& s = p.seams;
  s.showConfig = [&p] { OpenConfigDialog(p); };
  s.raiseConfigWindows = [&p] { RaiseConfigWindows(p); };
  s.refillConfig = [&p] { RefillConfigDialog(p); };
  auto others = s.closeWindow;
  s.closeWindow = [&p, others](const std::string& formName) {
    if (!CloseConfigWindow(p, formName) && others) others(formName);
  };
}

bool CloseConfigWindow(app::Program& p, const std::string& formName) {
  if (formName == "frmConfig") {
    if (ConfigDialogLoaded(p)) p.config.frmConfig->RequestClose(ui::CloseMode::Program);
    return true;
  }
  if (formName == "frmProps") {
    if (p.config.frmProps && p.config.frmProps->loaded)
      p.config.frmProps->RequestClose(ui::CloseMode::Program);
    return true;
  }
  return false;
}

void cmdOK_Click(app::Program& p) {
  FrmConfig& f = *p.config.frmConfig;
  std::string address = document::TrimSpaces(f.txtEMail.Text());
  if (!address.empty() && !IsValidEMail(address)) {
    SwitchConfigTab(p.config, kTabAbout);
    LowerConfigDialog(p);
    p.platform.dialogs->MessageBox("Incorrect e-mail address !", "Error",
                                   platform::MessageIcon::Error, platform::MessageButtons::Ok);
    RaiseConfigWindows(p);
    return;
  }
  P_ConfigKeep(p);
  RunFileCommand(p, document::FileCommandKind::Save);
  p.run.ConfigClosedAt = p.platform.clock->Now();
  ResetCursorReferenceNow(p);
  if (ConfigDialogLoaded(p)) p.config.frmConfig->RequestClose(ui::CloseMode::Program);
}

void cmdCancel_Click(app::Program& p) {
  p.run.ConfigClosedAt = p.platform.clock->Now();
  p.config.frmConfig->RequestClose(ui::CloseMode::Program);
}

}  // namespace pav::config
