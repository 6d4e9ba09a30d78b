#pragma once
// The system's screen-saver settings: read at start-up, and the program registered as the
// screen saver at every save.

#include <string>

#include "platform/platform.h"
#include "settings/settings.h"

namespace pav::settings {

struct ScreenSaverStart {
  std::string argumentText;  // the command line without the program's name
  std::string programPath;   // the file registered as screen saver (its name is compared)
};

struct ScreenSaverProgram {
  std::string programPath;       // the program's screen-saver file path
  std::string windowsDirectory;  // ends in a separator; holds "SYSTEM.INI"
};

void ReadScreenSaverSettings(platform::Platform& p, const ScreenSaverStart& start,
                             ScreenSaverSettings& screenSaver);
// Writes the screen-saver file into SYSTEM.INI and the delay into the desktop settings;
// the default presentation also makes the program the current, active screen saver.
void RegisterAsScreenSaver(platform::Platform& p, const ScreenSaverProgram& program,
                           bool isDefaultFile, ScreenSaverSettings& screenSaver);

}  // namespace pav::settings
