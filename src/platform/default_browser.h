#pragma once
// The desktop's default web browser, read from the freedesktop.org files that xdg-mime
// reads too (mimeapps.list and the browser's .desktop entry), so that the program needs
// no helper tool: the ".htm" association of the program is the desktop entry's id, and
// its open command the entry's Exec line in the form "\"program\" \"%1\"".

#include <functional>
#include <string>
#include <vector>

namespace pav::platform {

struct DefaultBrowser {
  std::string desktopId;    // "firefox-esr.desktop"; empty when none is set
  std::string openCommand;  // "\"/usr/bin/firefox-esr\" \"%1\""; empty when none
};

// Looks the default up for "x-scheme-handler/http", then for "text/html", in the user's and
// the system's XDG folders (from the environment).
DefaultBrowser FindDefaultBrowser();

// The first desktop id that mimeapps.list text names as default for mimeType, empty if none.
std::string DefaultApplicationIn(const std::string& mimeappsText, const std::string& mimeType);
// The value of the "Exec" key of the [Desktop Entry] group, empty if none.
std::string ExecLineOf(const std::string& desktopEntryText);
// An Exec line as an open command: the arguments split by the desktop entry quoting rules,
// the file and URL field codes become "%1", the other field codes are dropped, a program
// named without a folder is looked up with findProgram, and every item is double-quoted.
// Empty when the line is empty or the program cannot be found.
std::string OpenCommandFromExec(const std::string& exec,
                                const std::function<std::string(const std::string&)>& findProgram);
// The full path of a program on PATH (empty when it is not found there).
std::string FindProgramOnPath(const std::string& name);

}  // namespace pav::platform
