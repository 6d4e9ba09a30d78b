#pragma once
// Opening an address in the user's own web browser: the program associated with ".htm"
// pages, found in the registry (on Linux the desktop's default browser stands behind it).

#include <string>

#include "document/paths.h"

namespace pav::help {

struct BrowserCommand {
  std::string program;
  std::string parameters;
  std::string directory;
};

// The program, parameters and folder that open address with the ".htm" (else ".html")
// association's open command; empty program when there is none.
BrowserCommand SystemBrowserCommand(platform::Platform& p, const std::string& address);
// Starts the system's browser on address; false when no association is registered or it
// could not be started.
bool OpenInSystemBrowser(document::FileAccess fs, const std::string& address);
// The shell's execute request; true when the shell reports success (a result above 32).
bool ShellOpen(platform::Platform& p, const std::string& verb, const std::string& file,
               const std::string& parameters, const std::string& directory, int showCommand);

}  // namespace pav::help
