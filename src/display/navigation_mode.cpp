#include "display/navigation_mode.h"

#include "app/program.h"
#include "app/run_states.h"
#include "display/page_cycling.h"

namespace pav::display {

namespace {

constexpr int kDocumentationPage = 3;

void SetBarVisible(const std::function<void(bool)>& hook, bool visible) {
  if (hook) hook(visible);
}

// Steps shared by the navigation and help commands: navigation mode on, the controls
// loud (the user now sees their own messages) and in line with the connection.
void EnterBrowsing(app::Program& p) {
  p.run.LastActivityAt = p.platform.clock->Now();
  EnterNavigationMode(p);
  const bool offline = !IsConnected(p.platform);
  for (auto& control : p.frmMain.WebBrowser) {
    if (!control) continue;
    if (control->Offline() != offline) control->SetOffline(offline);
    if (control->Silent()) control->SetSilent(false);
  }
  if (p.toolbars.VisibleNavButtons > 0) app::ShowMouseCursor(p);
}

}  // namespace

void EnterNavigationMode(app::Program& p) {
  p.run.LastActivityAt = p.platform.clock->Now();
  p.run.NavigationMode = true;
  app::RequestRunState(p.run, app::RunState::WAITSAVER);
  SetBarVisible(p.seams.setRunBarVisible, false);
  if (app::NavBarMayShow(p)) SetBarVisible(p.seams.setNavBarVisible, true);
  app::ShowMouseCursor(p);
}

void LeaveNavigationMode(app::Program& p) {
  p.run.ConfigClosedAt = p.platform.clock->Now();
  p.run.NavigationMode = false;
  // The user may have browsed the visible control anywhere: its page is asked for again
  // when its slot next receives it.
  p.slots.SlotLoadState[p.slots.VisibleSlot] = SlotLoad::Left;
  SetBarVisible(p.seams.setNavBarVisible, false);
  if (app::RunBarMayShow(p)) SetBarVisible(p.seams.setRunBarVisible, true);
}

void NavigationCommand(app::Program& p) {
  if (p.presentation.AutoHome)
    HomeCommand(p.slots, p.frmMain.WebBrowser, p.platform, p.presentation.HomeURL);
  EnterBrowsing(p);
}

void HelpCommand(app::Program& p) {
  EnterBrowsing(p);
  app::HelpTipCheck(p);
  const std::string page = static_cast<int>(p.help.HelpPages.size()) > kDocumentationPage
                               ? p.help.HelpPages[kDocumentationPage]
                               : std::string();
  LoadSlot(p.slots, p.frmMain.WebBrowser, p.platform, p.slots.VisibleSlot, page, 0);
}

}  // namespace pav::display
