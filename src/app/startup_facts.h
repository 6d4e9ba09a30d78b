#pragma once
// The facts computed once at start-up and read by the rest of the program.

#include <cstdint>
#include <string>

#include "platform/os_kind.h"

namespace pav::app {

enum class StartMode {
  Preview,
  ChangePassword,
  ScreenSaver,
  Configuration,
  FullRun,
  PresentationFile
};

struct StartupFacts {
  std::string ArgumentText;  // the command line without the program's own name
  std::int64_t ParentWindow = 0;
  // Host mode: the run plays inside a screen-saver daemon's window (app/host_mode.h).
  bool Hosted = false;
  std::int64_t HostWindow = 0;
  std::string ProgramFileName;  // upper case, no folder or extension
  std::string StartDirectory;   // upper case, ending in a separator
  std::string ProgramPath;      // the file registered as screen saver (ScreenSaverFilePath)
  std::string WindowsDirectory;
  std::string TempDirectory;
  int TwipsPerPixelX = 15;
  int TwipsPerPixelY = 15;
  platform::OsKind OsKind = platform::OsKind::Other;
  std::int16_t ScreenSaveUsePassword = 0;
  std::string WebSiteAddress = "https://pavorel.example.org/";
  std::string HelpFolder = "{TempPath}\\Pavix";
};

}  // namespace pav::app
