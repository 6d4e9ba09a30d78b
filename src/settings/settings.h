#pragma once
// The settings read at start-up; they stay in memory for the whole run.

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace pav::settings {

// The two settings keys: per machine (written) and per user (read only).
struct SettingsKeys {
  std::string machineKey = "SOFTWARE\\Merovane\\Pavorel";
  std::string userKey = "Software\\Merovane\\Pavorel";
};

// What moving the mouse does while a presentation plays, stored as its number. A stored
// number outside the set stays as it was read: it does nothing, shows no run bar, and the
// next save writes it back.
enum class MouseMoveAction : std::int16_t { Nothing = 0, NavigationMode = 1, Quit = 2 };

constexpr std::int16_t StoredNumber(MouseMoveAction action) {
  return static_cast<std::int16_t>(action);
}

// The settings held in the store. Their keys, types and defaults are declared once, in
// setting_table.cpp; a default-constructed value holds the defaults.
struct Settings {
  Settings();
  std::string EMail;
  bool DontUseEMail;
  bool EMailRegistered;
  std::string SpecialURL;
  bool Snap;
  std::string SnapPath;
  std::int16_t WindowState;
  MouseMoveAction OnMouseMove;
  // A show from a web address: seconds between its polls, and whether plain http may
  // carry it without an expected SHA-256.
  std::int16_t PollSeconds;
  bool AllowPlainHttp;
  // Memory ceilings in MiB (0: a quarter of the machine's memory for one renderer, half of
  // it for the program with its renderers).
  std::int16_t RendererMemoryMB;
  std::int16_t ProgramMemoryMB;
  // With two or more monitors the show covers each one (a run per monitor).
  bool EveryMonitor;
  // "NAME=FILE;NAME=FILE": the show a monitor plays instead of the lead's (by its name).
  std::string MonitorShows;
  bool operator==(const Settings&) const = default;
};

// The system's screen-saver values as the program holds them.
struct ScreenSaverSettings {
  bool ScreenSaveActive = true;
  std::int32_t ScreenSaveTimeOut = 300;  // seconds
  bool IsCurrentSaver = false;
  // "ScreenSaveUsePassword": on Linux, lock the session when a run started on idle ends.
  bool LockOnEnd = false;
  bool operator==(const ScreenSaverSettings&) const = default;
};

// The reboot and logon settings (declared in setting_table.cpp like Settings) and the next
// reboot time computed from them.
struct RebootSettings {
  RebootSettings();
  bool AutoReboot;
  bool ForceReboot;
  std::int32_t RebootHour;  // both from "RebootTime"
  std::int32_t RebootMinute;
  LocalTime NextRebootAt = 0;
  bool AutoLogin;
  std::string NTDomain;
  std::string NTLogin;
  std::string NTPassword;  // a secret: never logged, traced or written in the clear
  bool operator==(const RebootSettings&) const = default;
};

}  // namespace pav::settings
