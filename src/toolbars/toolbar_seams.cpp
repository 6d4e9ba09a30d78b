#include "toolbars/toolbar_seams.h"

#include "app/program.h"
#include "toolbars/help_tip.h"
#include "toolbars/tool_buttons.h"
#include "toolbars/toolbar_layout.h"

namespace pav::toolbars {

namespace {
Rect RectOf(const ui::Window* w) {
  if (!w) return Rect{};
  return Rect{w->Left(), w->Top(), w->Left() + w->Width(), w->Top() + w->Height()};
}

void CloseBar(ui::Window* bar) {
  if (bar) bar->RequestClose(ui::CloseMode::Program);
}
}  // namespace

void InstallToolBarSeams(app::Program& p) {
  app::Seams& s = p.seams;
  ToolBarWindows& w = p.toolbars.Windows;
  s.buildToolBars = [&p] { BuildToolBars(p); };
  s.layoutToolBars = [&p] { LayoutToolBars(p); };
  s.updateToolBarCaptions = [&p] { UpdateToolBarCaptions(p); };
  s.setRunBarVisible = [&p](bool visible) { SetRunBarVisible(p, visible); };
  s.setNavBarVisible = [&p](bool visible) { SetNavBarVisible(p, visible); };
  s.isToolBarWindow = [&w](const ui::Window* window) {
    return window && (window == w.frmToolRun.get() || window == w.frmToolNav.get());
  };
  s.setAddressText = [&w](const std::string& text) {
    if (w.frmToolNav) w.frmToolNav->txtURL.SetText(text);
  };
  s.toolSections = [&p] { return ToolSections(p.toolbars, p.facts.StartDirectory); };
  s.helpTipVisible = [&p] { return HelpTipVisible(p); };
  s.toolBarRect = [&w](bool navigationBar) {
    return navigationBar ? RectOf(w.frmToolNav.get()) : RectOf(w.frmToolRun.get());
  };
  s.hideHelpTip = [&p] { HideHelpTip(p); };
  s.createHelpTip = [&p] { CreateHelpTip(p); };
  s.destroyHelpTip = [&p] { DestroyHelpTip(p); };
  auto otherWindows = s.closeWindow;
  s.closeWindow = [&w, otherWindows](const std::string& formName) {
    if (formName == "frmToolNav") return CloseBar(w.frmToolNav.get());
    if (formName == "frmToolRun") return CloseBar(w.frmToolRun.get());
    if (formName == "frmRes") return;  // the faces are plain data: nothing to close
    if (otherWindows) otherWindows(formName);
  };
}

}  // namespace pav::toolbars
