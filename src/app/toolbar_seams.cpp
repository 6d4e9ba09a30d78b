#include "app/toolbar_seams.h"

#include "app/navigation_mode.h"
#include "app/program.h"
#include "app/run_states.h"
#include "app/toolbar_commands.h"
#include "toolbars/help_tip.h"
#include "toolbars/tool_buttons.h"
#include "toolbars/toolbar_layout.h"

namespace pav::app {

namespace {
Rect RectOf(const ui::Window* w) {
  if (!w) return Rect{};
  return Rect{w->Left(), w->Top(), w->Left() + w->Width(), w->Top() + w->Height()};
}

void CloseBar(ui::Window* bar) {
  if (bar) bar->RequestClose(ui::CloseMode::Program);
}

// The bar in use shows, or the cursor hides (which also closes the help tip).
void ShowBarInUse(Program& p) {
  if (RunBarMayShow(p)) {
    LeaveNavigationMode(p);
    ShowMouseCursor(p);
  } else {
    HideMouseCursor(p);
  }
}

}  // namespace

void BuildToolBars(Program& p) {
  toolbars::BarWiring wire;
  wire.navBar = [&p](toolbars::FrmToolNav& bar) { WireNavBar(p, bar); };
  wire.runBar = [&p](toolbars::FrmToolRun& bar) { WireRunBar(p, bar); };
  toolbars::BuildToolBars(p.ToolBarParts(), wire);
  ShowBarInUse(p);
  toolbars::UpdateToolBarCaptions(p.toolbars.Windows);
}

void LayoutToolBars(Program& p) {
  if (!toolbars::LayoutToolBars(p.ToolBarParts())) return;
  ShowBarInUse(p);
  toolbars::UpdateToolBarCaptions(p.toolbars.Windows);
}

void InstallToolBarSeams(Program& p) {
  Seams& s = p.seams;
  toolbars::ToolBarWindows& w = p.toolbars.Windows;
  s.buildToolBars = [&p] { BuildToolBars(p); };
  s.layoutToolBars = [&p] { LayoutToolBars(p); };
  s.updateToolBarCaptions = [&w] { toolbars::UpdateToolBarCaptions(w); };
  s.setRunBarVisible = [&p](bool visible) {
    toolbars::SetRunBarVisible(p.ToolBarParts(), visible);
  };
  s.setNavBarVisible = [&p](bool visible) {
    toolbars::SetNavBarVisible(p.ToolBarParts(), visible);
  };
  s.isToolBarWindow = [&w](const ui::Window* window) {
    return window && (window == w.frmToolRun.get() || window == w.frmToolNav.get());
  };
  s.setAddressText = [&w](const std::string& text) {
    if (w.frmToolNav) w.frmToolNav->txtURL.SetText(text);
  };
  s.toolSections = [&p] { return toolbars::ToolSections(p.toolbars, p.facts.StartDirectory); };
  s.helpTipVisible = [&p] { return toolbars::HelpTipVisible(p.ToolBarParts()); };
  s.toolBarRect = [&w](bool navigationBar) {
    return navigationBar ? RectOf(w.frmToolNav.get()) : RectOf(w.frmToolRun.get());
  };
  s.hideHelpTip = [&p] { toolbars::HideHelpTip(p.ToolBarParts()); };
  s.createHelpTip = [&p] { toolbars::CreateHelpTip(p.ToolBarParts()); };
  s.destroyHelpTip = [&p] { toolbars::DestroyHelpTip(p.ToolBarParts()); };
  auto otherWindows = s.closeWindow;
  s.closeWindow = [&w, otherWindows](const std::string& formName) {
    if (formName == "frmToolNav") return CloseBar(w.frmToolNav.get());
    if (formName == "frmToolRun") return CloseBar(w.frmToolRun.get());
    if (formName == "frmRes") return;  // the faces are plain data: nothing to close
    if (otherWindows) otherWindows(formName);
  };
}

}  // namespace pav::app
