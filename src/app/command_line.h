#pragma once
// The Linux-style switches of the program ("--help", "--version", "--watch-idle",
// "--verbose"), taken out of the arguments before the rest is classified as a start mode.
// They may stand anywhere on the line; every other argument keeps its meaning.

#include <string>
#include <vector>

namespace pav::app {

struct LinuxOptions {
  bool help = false;       // -h, --help: the usage text, without a display
  bool version = false;    // --version
  bool watchIdle = false;  // --watch-idle: the resident idle watcher
  bool verbose = false;    // --verbose: every event in the log
  // What is left, joined by single blanks: the argument text of the start modes.
  std::string argumentText;
};

// arguments: the command line without the program's own name.
LinuxOptions ParseLinuxOptions(const std::vector<std::string>& arguments);

// The text of --help.
std::string UsageText();

}  // namespace pav::app
