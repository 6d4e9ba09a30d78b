#pragma once
// Page cycling over the three browser slots: what a page number means, requesting a page
// in a slot, rotating the slots, showing one, and the completion of a preload.

#include <cstdint>
#include <string>

#include "display/slots.h"
#include "document/presentation.h"
#include "help/help_tables.h"
#include "platform/controls.h"
#include "platform/platform.h"

namespace pav::display {

struct Stage;

constexpr std::int32_t kIntroPageTime = 2;  // seconds
constexpr std::int32_t kHomePageTime = 10;  // seconds, also for a typed address

struct PageRef {
  std::string address;
  std::int32_t time = 0;
};

std::int32_t PageCount(const document::Presentation& p);
// n = 0: the intro page (entry 0 of the help pages) for 2 seconds; 1..PageCount(): a page.
PageRef PageAddress(const document::Presentation& p, const help::HelpTables& help, std::int32_t n);
// A new request in the slot: nothing heard of it yet.
void MarkRequested(SlotTable& slots, platform::Platform& platform, int slot);
// The system's Internet connection state; a failed query counts as connected.
bool IsConnected(platform::Platform& platform);

// Brings the control's Offline flag in line with the connection, makes it silent, and
// navigates it to address.
void RequestPage(platform::BrowserControl& control, platform::Platform& platform,
                 const std::string& address);

// An empty introAddress (a show without the intro page) loads nothing: the controls wait
// for their first pages.
void PrepareBrowsers(BrowserControls& controls, platform::Platform& platform,
                     const std::string& introAddress);
void LayoutBrowsers(BrowserControls& controls, const ui::Window& mainWindow, int twipsPerPixelX,
                    int twipsPerPixelY);
// Always true (nobody reads it).
bool LoadSlot(SlotTable& slots, BrowserControls& controls, platform::Platform& platform, int slot,
              const std::string& address, std::int32_t time);
void RotateSlots(SlotTable& slots, bool waitComplete);
// Brings the slot's control to the front; it takes the focus only when takeFocus (one of the
// program's own windows is active, so an open configuration dialog keeps the focus).
void ShowSlot(Stage& stage, int slot, bool takeFocus);
// A page on show whose view is not up yet starts its display time when it reaches the
// screen, waiting for that at most kOnScreenWaitSeconds.
constexpr LocalTime kOnScreenWaitSeconds = 5;
void FollowOnScreen(SlotTable& slots, BrowserControls& controls, LocalTime now);
// Only the top-level document of the NextSlot control counts.
// Its control's top-level document marks any slot loaded at now.
void DocumentCompleteHandler(SlotTable& slots, BrowserControls& controls,
                             platform::Dispatch dispatch, LocalTime now);
void HomeCommand(SlotTable& slots, BrowserControls& controls, platform::Platform& platform,
                 const std::string& homeURL);

}  // namespace pav::display
