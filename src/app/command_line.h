#pragma once
// The Linux-style switches of the program ("--help", "--version", "--watch-idle",
// "--verbose", and the host mode's "-root" and "-window-id ID"), taken out of the arguments
// before the rest is classified as a start mode. They may stand anywhere on the line;
// every other argument keeps its meaning.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pav::app {

// A window to play in, chosen by a screen-saver daemon that runs the program as a hack.
struct HostTarget {
  bool root = false;        // the screen's root window
  std::int64_t window = 0;  // else this window
};

struct LinuxOptions {
  bool help = false;       // -h, --help: the usage text, without a display
  bool version = false;    // --version
  bool watchIdle = false;  // --watch-idle: the resident idle watcher
  bool verbose = false;    // --verbose: every event in the log
  // -root, -window-id ID or XSCREENSAVER_WINDOW: the host window of a display hack.
  std::optional<HostTarget> host;
  // What is left, joined by single blanks: the argument text of the start modes.
  std::string argumentText;
  // One line naming what is wrong when the switches cannot be used; empty when they can.
  std::string error;
};

// A window id as xwininfo prints it: decimal or "0x" hex, 1 to 0xFFFFFFFF; none otherwise.
std::optional<std::int64_t> ParseWindowId(const std::string& text);

// arguments: the command line without the program's own name. "-root" / "--root",
// "-window-id ID" / "--window-id ID" (also "--window-id=ID") ask for host mode. The
// daemon's window in xscreensaverWindow (its environment variable, empty when unset) wins
// over both, since the daemon sets it for the window it made for this run; on its own it
// asks for host mode of a start with no argument or "/s" only.
LinuxOptions ParseLinuxOptions(const std::vector<std::string>& arguments,
                               const std::string& xscreensaverWindow = "");

// The text of --help.
std::string UsageText();

}  // namespace pav::app
