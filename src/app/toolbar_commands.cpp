#include "app/toolbar_commands.h"

#include "app/commands.h"
#include "app/navigation_mode.h"
#include "app/program.h"
#include "app/quit.h"
#include "display/page_cycling.h"
#include "toolbars/help_tip.h"
#include "toolbars/tool_buttons.h"
#include "toolbars/toolbar_layout.h"

namespace pav::app {

using toolbars::FrmToolNav;
using toolbars::FrmToolRun;
using toolbars::NavButton;
using toolbars::RunButton;

namespace {

void NoteActivity(Program& p) {
  p.run.LastActivityAt = p.platform.clock->Now();
}

const std::string& HelpTipOf(const std::vector<toolbars::ToolButton>& list, int index) {
  static const std::string none;
  if (index < 0 || index >= static_cast<int>(list.size())) return none;
  return list[static_cast<size_t>(index)].HelpTip;
}

// Back, Forward, Stop and Reload act on the visible slot's control in navigation mode only.
platform::BrowserControl* VisibleBrowser(Program& p) {
  if (!p.run.NavigationMode) return nullptr;
  const int slot = p.slots.VisibleSlot;
  if (slot < 0 || slot >= display::kSlotCount) return nullptr;
  return p.frmMain.WebBrowser[static_cast<size_t>(slot)].get();
}

void RefuseUnlessEnding(Program& p, bool& cancel) {
  if (p.run.State != RunState::FINPROG) cancel = true;
}

}  // namespace

namespace run_bar {

void btnToolRun_Click(Program& p, RunButton button) {
  switch (button) {
    case RunButton::Play:
      PlayCommand(p);
      break;
    case RunButton::Pause:
      PauseCommand(p);
      break;
    case RunButton::Previous:
      PreviousCommand(p);
      break;
    case RunButton::Next:
      NextCommand(p);
      break;
    case RunButton::Quit:
      QuitCommand(p);
      break;
    case RunButton::Config:
      ConfigCommand(p);
      break;
    case RunButton::Navigation:
      NavigationCommand(p);
      break;
    case RunButton::Help:
      HelpCommand(p);
      break;
  }
}

void btnToolRun_MouseMove(Program& p, int index) {
  toolbars::ShowHelpTip(p.ToolBarParts(), HelpTipOf(p.toolbars.RunButtons, index));
  NoteActivity(p);
}

void Form_MouseMove(Program& p) {
  toolbars::HideHelpTip(p.ToolBarParts());
  NoteActivity(p);
}

void Form_KeyDown(Program& p, int keyCode, int shift) {
  KeyCommand(p, keyCode, shift);
}

void Form_QueryUnload(Program& p, bool& cancel) {
  RefuseUnlessEnding(p, cancel);
}

}  // namespace run_bar

namespace nav_bar {

void btnToolNav_Click(Program& p, NavButton button) {
  platform::BrowserControl* browser = nullptr;
  if (toolbars::Index(button) <= toolbars::Index(NavButton::Reload)) browser = VisibleBrowser(p);
  switch (button) {
    case NavButton::Back:
      if (browser) browser->GoBack();
      break;
    case NavButton::Forward:
      if (browser) browser->GoForward();
      break;
    case NavButton::Stop:
      if (browser) browser->Stop();
      break;
    case NavButton::Reload:
      if (browser) browser->Refresh();
      break;
    case NavButton::Home:
      display::HomeCommand(p.slots, p.frmMain.WebBrowser, p.platform, p.presentation.HomeURL);
      break;
    case NavButton::Play:
      PlayCommand(p);
      break;
    case NavButton::Quit:
      QuitCommand(p);
      break;
    case NavButton::Config:
      ConfigCommand(p);
      break;
    case NavButton::Help:
      HelpCommand(p);
      break;
  }
}

void btnToolNav_MouseMove(Program& p, int index) {
  toolbars::ShowHelpTip(p.ToolBarParts(), HelpTipOf(p.toolbars.NavButtons, index));
}

void Form_MouseMove(Program& p) {
  toolbars::HideHelpTip(p.ToolBarParts());
  NoteActivity(p);
}

void txtURL_MouseMove(Program& p) {
  toolbars::HideHelpTip(p.ToolBarParts());
  NoteActivity(p);
}

void txtURL_GotFocus(Program& p) {
  if (FrmToolNav* bar = p.toolbars.Windows.frmToolNav.get())
    toolbars::SelectAllOnFocus(bar->txtURL);
}

void cmdDefault_Click(Program& p) {
  FrmToolNav* bar = p.toolbars.Windows.frmToolNav.get();
  if (!bar) return;
  // The typed text goes as it stands; the navigation filter decides.
  display::LoadSlot(p.slots, p.frmMain.WebBrowser, p.platform, p.slots.VisibleSlot,
                    bar->txtURL.Text(), display::kHomePageTime);
}

void Form_KeyDown(Program& p, int keyCode, int shift) {
  KeyCommand(p, keyCode, shift);
}

void Form_QueryUnload(Program& p, bool& cancel) {
  RefuseUnlessEnding(p, cancel);
}

void Form_Resize(Program& p) {
  FrmToolNav* bar = p.toolbars.Windows.frmToolNav.get();
  if (!bar) return;
  toolbars::PlaceAddressBox(*bar);
  toolbars::SelectAllOnFocus(bar->txtURL);
}

}  // namespace nav_bar

void WireRunBar(Program& p, FrmToolRun& bar) {
  for (auto& image : bar.btnToolRun) {
    const int index = image->Index();
    image->onClick = [&p, index] { run_bar::btnToolRun_Click(p, static_cast<RunButton>(index)); };
    image->onMouseMove = [&p, index](int, int, int, int) {
      run_bar::btnToolRun_MouseMove(p, index);
    };
  }
  bar.onMouseMove = [&p](int, int, int, int) { run_bar::Form_MouseMove(p); };
  bar.onKeyDown = [&p](int keyCode, int shift) { run_bar::Form_KeyDown(p, keyCode, shift); };
  bar.onQueryUnload = [&p](bool& cancel, ui::CloseMode) { run_bar::Form_QueryUnload(p, cancel); };
  bar.loaded = true;
}

void WireNavBar(Program& p, FrmToolNav& bar) {
  for (auto& image : bar.btnToolNav) {
    const int index = image->Index();
    image->onClick = [&p, index] { nav_bar::btnToolNav_Click(p, static_cast<NavButton>(index)); };
    image->onMouseMove = [&p, index](int, int, int, int) {
      nav_bar::btnToolNav_MouseMove(p, index);
    };
  }
  bar.onMouseMove = [&p](int, int, int, int) { nav_bar::Form_MouseMove(p); };
  bar.txtURL.onMouseMove = [&p](int, int, int, int) { nav_bar::txtURL_MouseMove(p); };
  bar.txtURL.onGotFocus = [&p] { nav_bar::txtURL_GotFocus(p); };
  bar.cmdDefault.onClick = [&p] { nav_bar::cmdDefault_Click(p); };
  bar.onKeyDown = [&p](int keyCode, int shift) { nav_bar::Form_KeyDown(p, keyCode, shift); };
  bar.onQueryUnload = [&p](bool& cancel, ui::CloseMode) { nav_bar::Form_QueryUnload(p, cancel); };
  bar.onResize = [&p] { nav_bar::Form_Resize(p); };
  bar.loaded = true;
}

}  // namespace pav::app
