#pragma once
// Start-up: the entry routine, the command line and its six start modes, the check for a
// copy already running, the environment facts, and the load step of frmMain.

#include <cstdint>
#include <string>
#include <string_view>

#include "app/startup_facts.h"
#include "platform/platform.h"

namespace pav::app {

struct Program;

inline constexpr const char* kMainCaption = "Pavorel";
inline constexpr int kMainTimerMs = 200;  // the main timer's interval

// The first two characters of the trimmed, upper-cased argument text ("/S", "-C", "").
std::string SwitchOf(const std::string& argumentText);
StartMode ClassifyArgument(const std::string& argumentText);
// "screen saver", "configuration", ...: the mode as the log names it.
std::string_view StartModeName(StartMode mode);
bool IsConfigRequest(const std::string& argumentText);
// Second blank-separated field of the untrimmed text as a 32-bit number (or "0x" hex);
// 0 when none.
std::int64_t ParentWindowOf(const std::string& argumentText);
// The presentation path for this start (also sets ProgramFileName and StartDirectory).
std::string PresentationArgument(Program& p);
bool FindPreviousInstance(Program& p, const std::string& caption);
// The facts about the system this run reads once: folders, screen factors, OsKind.
void ComputeEnvironmentFacts(Program& p);
platform::OsKind GetOsKind(platform::Platform& platform);
// The file registered as screen saver: the executable on Linux (OsKind 0), else the
// program's folder and name with ".SCR".
std::string ScreenSaverFilePath(platform::SystemInfo& system, platform::OsKind osKind);

// The entry routine; argumentText is the command line without the program's own name.
void StartProgram(Program& p, const std::string& argumentText);
// Creates frmMain with its browser controls and main timer, then runs its load step.
void LoadMainForm(Program& p);
void InitialiseRun(Program& p);

}  // namespace pav::app
