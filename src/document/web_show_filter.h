#pragma once
// What a show from a web server may set. Such a file comes from whoever controls the
// server or the path to it, and the program reads settings, tool bar buttons and reboot
// times from the same file as the presentation: so only the presentation itself is kept
// (its options, pages, include and exclude entries) and every other key and section is
// dropped before anything reads the file. A page or home address that would open
// something of this machine (a file:, a path, any scheme but http and https) goes too: a
// show from the web must not make the kiosk show its local files.

#include <string>
#include <string_view>
#include <vector>

namespace pav::document {

struct FilteredShow {
  std::string text;  // UTF-8, every line ended by CR LF
  // What was left out, for the log: "Pavix Debug", "section ToolRunPlay",
  // "page Page2 file:///etc/passwd".
  std::vector<std::string> dropped;
  int pages = 0;  // page sections kept
};

// served: the file's bytes as the server sent them (any encoding the reader knows).
FilteredShow FilterWebShow(std::string_view served);

// Whether the options section may hold this key in a show from the web.
bool WebShowMaySet(std::string_view optionKey);

// Whether a show from the web may open this address, as a page or its home: an
// "http://" or "https://" address, "about:blank", or nothing.
bool WebShowMayOpen(std::string_view address);

}  // namespace pav::document
