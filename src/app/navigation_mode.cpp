#include "app/navigation_mode.h"

#include "app/program.h"
#include "app/run_states.h"
#include "display/navigation_filter.h"
#include "display/page_cycling.h"
#include "platform/log.h"
#include "platform/text_encoding.h"

namespace pav::app {

namespace {

constexpr int kDocumentationPage = 3;

void SetBarVisible(const std::function<void(bool)>& hook, bool visible) {
  if (hook) hook(visible);
}

// Steps shared by the navigation and help commands: navigation mode on, the controls
// loud (the user now sees their own messages) and in line with the connection.
void EnterBrowsing(Program& p) {
  p.run.LastActivityAt = p.platform.clock->Now();
  EnterNavigationMode(p);
  const bool offline = !display::IsConnected(p.platform);
  for (auto& control : p.frmMain.WebBrowser) {
    if (!control) continue;
    if (control->Offline() != offline) control->SetOffline(offline);
    if (control->Silent()) control->SetSilent(false);
  }
  if (p.toolbars.VisibleNavButtons > 0) ShowMouseCursor(p);
  // What the user now browses is not the live page: they are told so.
  const int visible = p.slots.VisibleSlot;
  if (p.slots.SlotFromCopy[visible] && p.platform.windows)
    p.platform.windows->ShowNotice("Saved copy of " + p.slots.SlotAddress[visible] +
                                   ": the page itself could not be loaded");
}

}  // namespace

void EnterNavigationMode(Program& p) {
  p.run.LastActivityAt = p.platform.clock->Now();
  p.run.NavigationMode = true;
  RequestRunState(p.run, RunState::WAITSAVER);
  SetBarVisible(p.seams.setRunBarVisible, false);
  if (NavBarMayShow(p)) SetBarVisible(p.seams.setNavBarVisible, true);
  ShowMouseCursor(p);
}

void LeaveNavigationMode(Program& p) {
  p.run.ConfigClosedAt = p.platform.clock->Now();
  p.run.NavigationMode = false;
  // The user may have browsed the visible control anywhere: its page is asked for again
  // when its slot next receives it.
  p.slots.SlotLoadState[p.slots.VisibleSlot] = display::SlotLoad::Left;
  SetBarVisible(p.seams.setNavBarVisible, false);
  if (RunBarMayShow(p)) SetBarVisible(p.seams.setRunBarVisible, true);
}

void NavigationCommand(Program& p) {
  if (p.presentation.AutoHome)
    display::HomeCommand(p.slots, p.frmMain.WebBrowser, p.platform, p.presentation.HomeURL);
  EnterBrowsing(p);
}

void HelpCommand(Program& p) {
  EnterBrowsing(p);
  HelpTipCheck(p);
  const std::string page = static_cast<int>(p.help.HelpPages.size()) > kDocumentationPage
                               ? p.help.HelpPages[kDocumentationPage]
                               : std::string();
  display::LoadSlot(p.slots, p.frmMain.WebBrowser, p.platform, p.slots.VisibleSlot, page, 0);
}

void NavigationFilter(Program& p, int slot, platform::Dispatch dispatch, const std::string& address,
                      bool& cancel) {
  if (p.presentation.AllowRestrictions) {
    const document::FilterDecision decision =
        display::DecideForProgram(p.presentation, p.help, p.copies, address);
    cancel = decision.refused;
    // A refused navigation of the show is a fault of its lists or its pages; one that the
    // user makes in navigation mode is the fence doing its work.
    if (cancel) {
      platform::Log(p.run.NavigationMode ? platform::LogLevel::Info : platform::LogLevel::Warning,
                    "navigation refused",
                    "slot " + std::to_string(slot) + " " + address + " (" +
                        document::DescribeRule(decision) + ")");
    }
  }

  platform::BrowserControl* control =
      slot >= 0 && slot < display::kSlotCount ? p.frmMain.WebBrowser[slot].get() : nullptr;
  const bool topLevel = control && dispatch == control->OwnDispatch();
  const std::string shown = display::ShownAddress(p.presentation, p.copies, address);
  if (!cancel && topLevel && control->Visible() && p.seams.setAddressText)
    p.seams.setAddressText(shown);
  // Browsing, the user is told why the page in front did not open; the show stays silent.
  if (cancel && topLevel && p.run.NavigationMode && slot == p.slots.VisibleSlot)
    p.platform.windows->ShowNotice(address + " is outside the allowed sites");

  if (!p.run.NavigationMode) return;
  if (control && platform::EqualsIgnoringAsciiCase(shown, p.slots.SlotAddress[slot])) return;
  if (display::IsSpecialAddress(p.settings.SpecialURL, address)) return;
  p.run.LastActivityAt = p.platform.clock->Now();
}

}  // namespace pav::app
