#pragma once
// A show from a web address (the argument or the default presentation setting): played
// from its verified local copy in the cache folder, which plays after a reboot without
// network, and polled every "PollSeconds" with a conditional request. A new version is
// filtered (document/web_show_filter.h), read in full and switched to at the next page
// boundary by the live reload; anything else leaves the show and the copy as they were.

#include <string>

#include "platform/platform.h"

namespace pav::app {

struct Program;

// Makes the local copy FilePath and the address SourceAddress. A copy that does not match
// its record is not played. False, with a log line, when the address cannot be used (the
// show is then empty).
bool BeginWebShow(Program& p, std::string text);
// After the settings and the copy are loaded: the first request now, then one a poll.
void StartWebShowPolling(Program& p);
void PollWebShow(Program& p);
void WebShowAnswered(Program& p, const platform::WebResponse& response);
// The show became a local file (saved as one, or another opened): no more polls.
void EndWebShow(Program& p);

}  // namespace pav::app
