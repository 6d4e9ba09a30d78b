#pragma once
// The lists' decisions on an address: the include and exclude prefixes, the program's own
// pages, and the addresses that never count as the user's activity. (The handler that every
// navigation of every browser control passes is app/navigation_mode.h.)

#include <string>
#include <string_view>

#include "display/page_copies.h"
#include "document/address_rules.h"
#include "document/presentation.h"
#include "help/help_tables.h"

namespace pav::display {

// The include and exclude rules (see address_rules.h); cancelIn is kept when restrictions
// are off. Files inside programFolder are the program's own pages and always pass.
bool RestrictionsCancel(const document::Presentation& p, std::string_view address, bool cancelIn,
                        std::string_view programFolder = {});
// The folder that holds the built-in intro and help pages.
std::string ProgramPagesFolder(const help::HelpTables& help);
// The lists' decision for the running program, the one that both the navigation event and
// the engine's request check take: the program's own pages pass, and a saved copy of a page
// is judged as that page's address.
document::FilterDecision DecideForProgram(const document::Presentation& presentation,
                                          const help::HelpTables& help, const PageCopies& copies,
                                          const std::string& address);
// The address a person is shown for address: a saved copy's page, else address itself.
std::string ShownAddress(const document::Presentation& presentation, const PageCopies& copies,
                         const std::string& address);
// The engine's question about a request (see Browsers::refusesRequest): navigations and
// downloads by the lists, sub-resources only when the show sets RestrictAllRequests.
bool RequestRefused(const document::Presentation& presentation, const help::HelpTables& help,
                    const PageCopies& copies, const std::string& address, bool subresource);
// The entries of the SpecialURL text: a trailing "," adds no entry, ",," an empty one.
bool IsSpecialAddress(const std::string& specialURL, const std::string& address);

}  // namespace pav::display
