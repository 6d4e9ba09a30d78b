#include "display/page_cycling.h"

#include "display/stage.h"
#include "platform/log.h"

namespace pav::display {

std::int32_t PageCount(const document::Presentation& p) {
  return static_cast<std::int32_t>(p.Pages.size());
}

PageRef PageAddress(const document::Presentation& p, const help::HelpTables& help, std::int32_t n) {
  if (n <= 0)
    return PageRef{help.HelpPages.empty() ? std::string() : help.HelpPages[0], kIntroPageTime};
  if (n > PageCount(p)) return PageRef{};
  const document::PageItem& page = p.Pages[static_cast<size_t>(n - 1)];
  return PageRef{page.URL, page.Time};
}

void MarkRequested(SlotTable& slots, platform::Platform& platform, int slot) {
  slots.SlotLoadState[slot] = SlotLoad::Requested;
  slots.SlotProgressState[slot] = SlotProgress::Waiting;
  slots.SlotOutcome[slot] = {};
  slots.SlotFromCopy[slot] = false;
  slots.SlotRequestedAt[slot] = platform.clock ? platform.clock->Now() : 0;
}

bool IsConnected(platform::Platform& platform) {
  if (!platform.network) return true;
  return platform.network->IsConnected().value_or(true);
}

void RequestPage(platform::BrowserControl& control, platform::Platform& platform,
                 const std::string& address) {
  const bool offline = !IsConnected(platform);
  if (control.Offline() != offline) control.SetOffline(offline);
  if (!control.Silent()) control.SetSilent(true);
  control.Navigate(address);
}

void PrepareBrowsers(BrowserControls& controls, platform::Platform& platform,
                     const std::string& introAddress) {
  for (int i = 0; i < kSlotCount; ++i) {
    if (controls[i]) controls[i]->SetTabIndex(i);
  }
  const bool offline = !IsConnected(platform);
  for (auto& control : controls) {
    if (!control) continue;
    control->SetOffline(offline);
    control->SetVisible(true);
    control->SetSilent(true);
    if (!introAddress.empty()) control->Navigate(introAddress);
  }
  if (controls[1]) controls[1]->BringToFront();
}

void LayoutBrowsers(BrowserControls& controls, const ui::Window& mainWindow, int twipsPerPixelX,
                    int twipsPerPixelY) {
  // One pixel beyond the left and top edges, two beyond the right and bottom: the
  // controls' borders stay out of sight.
  for (auto& control : controls) {
    if (!control) continue;
    control->Move(-twipsPerPixelX, -twipsPerPixelY, mainWindow.Width() + 3 * twipsPerPixelX,
                  mainWindow.Height() + 3 * twipsPerPixelY);
  }
}

bool LoadSlot(SlotTable& slots, BrowserControls& controls, platform::Platform& platform, int slot,
              const std::string& address, std::int32_t time) {
  if (slot < 0 || slot >= kSlotCount) return true;
  slots.SlotTime[slot] = time;
  if (slots.SlotAddress[slot] == address && slots.SlotLoadState[slot] == SlotLoad::Loaded &&
      !slots.SlotFromCopy[slot]) {
    slots.SlotReady[slot] = true;
    return true;
  }
  slots.SlotAddress[slot] = address;
  MarkRequested(slots, platform, slot);
  if (controls[slot]) RequestPage(*controls[slot], platform, address);
  return true;
}

void RotateSlots(SlotTable& slots, bool waitComplete) {
  const std::int16_t oldVisible = slots.VisibleSlot;
  slots.VisibleSlot = slots.NextSlot;
  slots.NextSlot = slots.SpareSlot;
  slots.SpareSlot = oldVisible;
  slots.SlotReady[slots.NextSlot] = !waitComplete;
}

void ShowSlot(Stage& stage, int slot, bool takeFocus) {
  if (slot < 0 || slot >= kSlotCount) return;
  platform::BrowserControl* control = stage.controls[slot].get();
  if (control) control->BringToFront();
  if (takeFocus && control) control->SetFocus();
  stage.slots.SlotShownAt[slot] = stage.Now();
  if (platform::LogWanted(platform::LogLevel::Info))
    platform::Log(platform::LogLevel::Info, "page shown", stage.slots.SlotAddress[slot]);
  stage.slots.SlotOnScreen[slot] = !control || control->OnScreen();
}

void FollowOnScreen(SlotTable& slots, BrowserControls& controls, LocalTime now) {
  const int slot = slots.VisibleSlot;
  if (slots.SlotOnScreen[slot]) return;
  platform::BrowserControl* control = controls[slot].get();
  if (!control || control->OnScreen()) {
    slots.SlotOnScreen[slot] = true;
    slots.SlotShownAt[slot] = now;
  } else if (now - slots.SlotShownAt[slot] > kOnScreenWaitSeconds) {
    slots.SlotOnScreen[slot] = true;  // it never came up: its time runs from the switch
  }
}

void DocumentCompleteHandler(SlotTable& slots, BrowserControls& controls,
                             platform::Dispatch dispatch, LocalTime now) {
  platform::BrowserControl* next = controls[slots.NextSlot].get();
  if (next && dispatch == next->OwnDispatch()) slots.SlotReady[slots.NextSlot] = true;
  for (int i = 0; i < kSlotCount; ++i) {
    if (!controls[i] || dispatch != controls[i]->OwnDispatch()) continue;
    if (slots.SlotLoadState[i] == SlotLoad::Requested) slots.SlotLoadState[i] = SlotLoad::Loaded;
    if (slots.SlotProgressState[i] != SlotProgress::Loaded) {
      slots.SlotProgressState[i] = SlotProgress::Loaded;
      slots.SlotLoadedAt[i] = now;
    }
  }
}

void HomeCommand(SlotTable& slots, BrowserControls& controls, platform::Platform& platform,
                 const std::string& homeURL) {
  const int slot = slots.VisibleSlot;
  slots.SlotTime[slot] = kHomePageTime;
  if (slots.SlotAddress[slot] == homeURL && slots.SlotLoadState[slot] == SlotLoad::Loaded &&
      !slots.SlotFromCopy[slot])
    return;
  slots.SlotAddress[slot] = homeURL;
  MarkRequested(slots, platform, slot);
  if (controls[slot]) RequestPage(*controls[slot], platform, homeURL);
}

}  // namespace pav::display
