#pragma once
// The check every navigation of every browser control passes before it starts: the
// include and exclude prefixes, the navigation bar's address box, and navigation as user
// activity in navigation mode.

#include <string>
#include <string_view>

#include "document/address_rules.h"
#include "document/presentation.h"
#include "platform/platform.h"

namespace pav::app {
struct Program;
}

namespace pav::display {

// The include and exclude rules (see address_rules.h); cancelIn is kept when restrictions
// are off. Files inside programFolder are the program's own pages and always pass.
bool RestrictionsCancel(const document::Presentation& p, std::string_view address, bool cancelIn,
                        std::string_view programFolder = {});
// The folder that holds the built-in intro and help pages.
std::string ProgramPagesFolder(const app::Program& p);
// The lists' decision for the running program, the one that both the navigation event and
// the engine's request check take: the program's own pages pass. (Whatever else the
// program shows as its own, such as a saved copy of a page, belongs here too, so that
// both ways agree.)
document::FilterDecision DecideForProgram(const app::Program& p, const std::string& address);
// The engine's question about a request (see Browsers::refusesRequest): navigations and
// downloads by the lists, sub-resources only when the show sets RestrictAllRequests.
bool RequestRefused(const app::Program& p, const std::string& address, bool subresource);
// The entries of the SpecialURL text: a trailing "," adds no entry, ",," an empty one.
bool IsSpecialAddress(const std::string& specialURL, const std::string& address);

void NavigationFilter(app::Program& p, int slot, platform::Dispatch dispatch,
                      const std::string& address, bool& cancel);

}  // namespace pav::display
