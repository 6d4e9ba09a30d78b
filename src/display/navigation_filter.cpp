#include "display/navigation_filter.h"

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

std::string ProgramPagesFolder(const help::HelpTables& help) {
  if (help.HelpPages.empty()) return {};
  const std::string& intro = help.HelpPages.front();
  const size_t slash = intro.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : intro.substr(0, slash);
}

document::FilterDecision DecideForProgram(const document::Presentation& presentation,
                                          const help::HelpTables& help, const PageCopies& copies,
                                          const std::string& address) {
  return document::DecideAddress(presentation, ShownAddress(presentation, copies, address),
                                 ProgramPagesFolder(help));
}

std::string ShownAddress(const document::Presentation& presentation, const PageCopies& copies,
                         const std::string& address) {
  std::optional<std::string> page = PageOfCopy(copies, presentation, address);
  return page ? *page : address;
}

bool RequestRefused(const document::Presentation& presentation, const help::HelpTables& help,
                    const PageCopies& copies, const std::string& address, bool subresource) {
  if (subresource && !presentation.RestrictAllRequests) return false;
  const bool refused = DecideForProgram(presentation, help, copies, address).refused;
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

}  // namespace pav::display
