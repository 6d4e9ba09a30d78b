#include "display/navigation_filter.h"

#include "app/program.h"

namespace pav::display {

namespace {

// Letter case folded by table: the filter folds up to 65,534 entries per navigation.
struct FoldTable {
  char lower[256];
  FoldTable() {
    for (int i = 0; i < 256; ++i) {
      const char c = static_cast<char>(i);
      lower[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
  }
};
const FoldTable kFold;

char Fold(char c) {
  return kFold.lower[static_cast<unsigned char>(c)];
}

std::string Folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Fold(c);
  return out;
}

// The entry's letters folded against an address folded once beforehand.
bool StartsWithFolded(std::string_view foldedAddress, std::string_view prefix) {
  if (prefix.size() > foldedAddress.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Fold(prefix[i]) != foldedAddress[i]) return false;
  return true;
}

// Where the host name of an address ends, and where its authority begins; npos when the
// address has no "scheme://" authority.
struct HostSpan {
  size_t authorityStart = std::string_view::npos;
  size_t hostEnd = std::string_view::npos;
};

HostSpan HostOf(std::string_view address) {
  HostSpan span;
  const size_t scheme = address.find("://");
  if (scheme == std::string_view::npos) return span;
  for (size_t i = 0; i < scheme; ++i) {
    const char c = address[i];
    const bool schemeChar = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                            (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!schemeChar) return span;
  }
  span.authorityStart = scheme + 3;
  size_t authorityEnd = address.find_first_of("/?#\\", span.authorityStart);
  if (authorityEnd == std::string_view::npos) authorityEnd = address.size();
  const std::string_view authority =
      address.substr(span.authorityStart, authorityEnd - span.authorityStart);
  const size_t at = authority.rfind('@');
  size_t host = span.authorityStart + (at == std::string_view::npos ? 0 : at + 1);
  size_t end = authorityEnd;
  if (host < authorityEnd && address[host] == '[') {
    const size_t close = address.find(']', host);
    if (close != std::string_view::npos && close < authorityEnd) end = close + 1;
  } else {
    const size_t colon = address.find(':', host);
    if (colon != std::string_view::npos && colon < authorityEnd) end = colon;
  }
  span.hostEnd = end;
  return span;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

}  // namespace

bool StartsWithIgnoreCase(std::string_view address, std::string_view prefix) {
  if (prefix.size() > address.size()) return false;
  return SameText(address.substr(0, prefix.size()), prefix);
}

namespace {

// An include entry that matches must also cover the host name it reaches into.
bool CoversHost(std::string_view address, std::string_view entry) {
  const HostSpan span = HostOf(address);
  if (span.authorityStart == std::string_view::npos) return true;
  // An entry that reaches into the authority must cover the whole host name.
  return entry.size() <= span.authorityStart || entry.size() >= span.hostEnd;
}

}  // namespace

bool IncludeMatches(std::string_view address, std::string_view entry) {
  return !entry.empty() && StartsWithIgnoreCase(address, entry) && CoversHost(address, entry);
}

bool RestrictionsCancel(const document::Presentation& p, std::string_view address, bool cancelIn) {
  if (!p.AllowRestrictions) return cancelIn;
  const std::string folded = Folded(address);
  bool cancel = cancelIn;
  if (!p.Includes.empty()) {
    cancel = true;
    for (const auto& entry : p.Includes) {
      if (!entry.URL.empty() && StartsWithFolded(folded, entry.URL) &&
          CoversHost(address, entry.URL)) {
        cancel = false;
        break;
      }
    }
  }
  for (const auto& entry : p.Excludes) {
    if (!entry.URL.empty() && StartsWithFolded(folded, entry.URL)) return true;
  }
  return cancel;
}

bool IsSpecialAddress(const std::string& specialURL, const std::string& address) {
  size_t start = 0;
  while (start < specialURL.size()) {
    size_t comma = specialURL.find(',', start);
    if (comma == std::string::npos) comma = specialURL.size();
    const std::string entry = specialURL.substr(start, comma - start);
    if (entry.size() == address.size() && SameText(entry, address)) return true;
    start = comma + 1;
  }
  return false;
}

void NavigationFilter(app::Program& p, int slot, platform::Dispatch dispatch,
                      const std::string& address, bool& cancel) {
  cancel = RestrictionsCancel(p.presentation, address, cancel);

  platform::BrowserControl* control =
      slot >= 0 && slot < kSlotCount ? p.frmMain.WebBrowser[slot].get() : nullptr;
  if (!cancel && control && dispatch == control->OwnDispatch() && control->Visible() &&
      p.seams.setAddressText)
    p.seams.setAddressText(address);

  if (!p.run.NavigationMode) return;
  if (control && SameText(address, p.slots.SlotAddress[slot])) return;
  if (IsSpecialAddress(p.settings.SpecialURL, address)) return;
  p.run.LastActivityAt = p.platform.clock->Now();
}

}  // namespace pav::display
