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

struct Settings {
  std::string EMail;
  bool DontUseEMail = false;
  bool EMailRegistered = false;
  std::string SpecialURL = "about:NavigationCanceled,";
  bool Snap = false;
  std::string SnapPath;
  std::int16_t WindowState = 2;
  std::int16_t OnMouseMove = 0;  // 0 nothing, 1 navigation mode, 2 quit
};

// The system's screen-saver values as the program holds them.
struct ScreenSaverSettings {
  bool ScreenSaveActive = true;
  std::int32_t ScreenSaveTimeOut = 300;  // seconds
  bool IsCurrentSaver = false;
};

struct RebootSettings {
  bool AutoReboot = false;
  bool ForceReboot = false;
  std::int32_t RebootHour = 0;
  std::int32_t RebootMinute = 0;
  LocalTime NextRebootAt = 0;
  bool AutoLogin = false;
  std::string NTDomain;
  std::string NTLogin;
  std::string NTPassword;  // a secret: never logged, traced or written in the clear
};

}  // namespace pav::settings
