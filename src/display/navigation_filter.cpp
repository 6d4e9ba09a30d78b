#include "display/navigation_filter.h"

#include "app/program.h"
#include "document/address_rules.h"
#include "platform/log.h"
#include "platform/text_encoding.h"

namespace pav::display {

using platform::EqualsIgnoringAsciiCase;

bool RestrictionsCancel(const document::Presentation& p, std::string_view address, bool cancelIn,
                        std::string_view programFolder) {
  if (!p.AllowRestrictions) return cancelIn;
  return document::DecideAddress(p, address, programFolder).refused;
}

std::string ProgramPagesFolder(const app::Program& p) {
  if (p.help.HelpPages.empty()) return {};
  const std::string& intro = p.help.HelpPages.front();
  const size_t slash = intro.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : intro.substr(0, slash);
}

document::FilterDecision DecideForProgram(const app::Program& p, const std::string& address) {
  return document::DecideAddress(p.presentation, address, ProgramPagesFolder(p));
}

bool RequestRefused(const app::Program& p, const std::string& address, bool subresource) {
  if (subresource && !p.presentation.RestrictAllRequests) return false;
  const bool refused = DecideForProgram(p, address).refused;
  if (refused && LogWanted(platform::LogLevel::Info))
    platform::Log(platform::LogLevel::Info, "request refused", address);
  return refused;
}

bool IsSpecialAddress(const std::string& specialURL, const std::string& address) {
  size_t start = 0;
  while (start < specialURL.size()) {
    size_t comma = specialURL.find(',', start);
    if (comma == std::string::npos) comma = specialURL.size();
    const std::string entry = specialURL.substr(start, comma - start);
    if (entry.size() == address.size() && EqualsIgnoringAsciiCase(entry, address)) return true;
    start = comma + 1;
  }
  return false;
}

void NavigationFilter(app::Program& p, int slot, platform::Dispatch dispatch,
                      const std::string& address, bool& cancel) {
  if (p.presentation.AllowRestrictions) {
    const document::FilterDecision decision = DecideForProgram(p, address);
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
      slot >= 0 && slot < kSlotCount ? p.frmMain.WebBrowser[slot].get() : nullptr;
  const bool topLevel = control && dispatch == control->OwnDispatch();
  if (!cancel && topLevel && control->Visible() && p.seams.setAddressText)
    p.seams.setAddressText(address);
  // Browsing, the user is told why the page in front did not open; the show stays silent.
  if (cancel && topLevel && p.run.NavigationMode && slot == p.slots.VisibleSlot)
    p.platform.windows->ShowNotice(address + " is outside the allowed sites");

  if (!p.run.NavigationMode) return;
  if (control && EqualsIgnoringAsciiCase(address, p.slots.SlotAddress[slot])) return;
  if (IsSpecialAddress(p.settings.SpecialURL, address)) return;
  p.run.LastActivityAt = p.platform.clock->Now();
}

}  // namespace pav::display
