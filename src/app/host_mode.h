#pragma once
// Host mode: the program as a screen-saver daemon's display hack. It plays the presentation
// as "/s" does, but inside a window the daemon owns: no tool bars, no dialogs, no keys or
// mouse taken, no password (the daemon locks), and it never looks for another running copy,
// since the daemon starts one hack per monitor and one more for its own preview. It ends
// when the daemon ends it or the window goes away.

#include <cstdint>
#include <string>

#include "app/command_line.h"

namespace pav::app {

struct Program;

// "0x2c00005", as the daemon and xwininfo write window ids.
std::string WindowIdText(std::int64_t window);

// Starts the run inside the target window; argumentText is empty, "/s" or a presentation
// file. False (with a log line) when that window does not exist or the argument asks for
// another start mode, and the program has then ended.
bool StartHostedProgram(Program& p, const HostTarget& target, const std::string& argumentText);

// Each main timer tick: the run takes the host window's new size, and ends when the window
// is gone.
void FollowHostWindow(Program& p);

}  // namespace pav::app
