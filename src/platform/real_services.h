#pragma once
// The real, display-free services, owned together: the settings store (wrapped so that
// the system's own values come from Linux), the Linux system facts, the file system and
// the INI engine over it. pavorel-tool and the desktop program fill their Platform from it.

#include <string>

#include "platform/ini_engine.h"
#include "platform/linux_system_info.h"
#include "platform/platform.h"
#include "platform/posix_file_system.h"
#include "platform/sqlite_registry.h"
#include "platform/system_values_registry.h"
#include "platform/systemd_service_manager.h"

namespace pav::platform {

struct RealServices {
  explicit RealServices(const std::string& storePath,
                        SqliteRegistry::OpenMode mode = SqliteRegistry::OpenMode::CreateIfMissing)
      : store(storePath, mode) {}

  // Points the platform's members at these services; the others stay as they are.
  void Fill(Platform& platform);

  SqliteRegistry store;
  LinuxSystemInfo system;
  SystemValuesRegistry registry{store, system};
  PosixFileSystem disk;
  // The INI engine writes its held changes back when it ends: keep this object alive
  // until the program's last INI write, and end it normally.
  IniEngine profiles{disk};
  CoherentFileSystem files{disk, profiles};  // direct file access that sees held INI changes
  SystemdServiceManager serviceManager;
};

// The store to use: explicitPath when given, else $PAVOREL_SETTINGS_DB, else
// DefaultSettingsStorePath().
std::string SettingsStorePath(const std::string& explicitPath);

}  // namespace pav::platform
