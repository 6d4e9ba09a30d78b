#pragma once
// The check every navigation of every browser control passes before it starts: the
// include and exclude prefixes, the navigation bar's address box, and navigation as user
// activity in navigation mode.

#include <string>
#include <string_view>

#include "document/presentation.h"
#include "platform/platform.h"

namespace pav::app {
struct Program;
}

namespace pav::display {

// The first prefix.size() characters of address equal prefix without regard to case.
bool StartsWithIgnoreCase(std::string_view address, std::string_view prefix);
// A prefix match that also ends outside the host name of the address: an entry
// "http://example.com" does not match "http://example.com.evil.test/" nor
// "http://example.com@evil.test/", but matches "http://example.com:8080/".
bool IncludeMatches(std::string_view address, std::string_view entry);
// The include and exclude rules; cancelIn is kept when restrictions are off.
bool RestrictionsCancel(const document::Presentation& p, std::string_view address, bool cancelIn);
// The entries of the SpecialURL text: a trailing "," adds no entry, ",," an empty one.
bool IsSpecialAddress(const std::string& specialURL, const std::string& address);

void NavigationFilter(app::Program& p, int slot, platform::Dispatch dispatch,
                      const std::string& address, bool& cancel);

}  // namespace pav::display
