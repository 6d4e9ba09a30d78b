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

struct Settings {
  std::string EMail;
  bool DontUseEMail = false;
  bool EMailRegistered = false;
  std::string SpecialURL = "about:NavigationCanceled,";
  bool Snap = false;
  std::string SnapPath;
  std::int16_t WindowState = 2;
  MouseMoveAction OnMouseMove = MouseMoveAction::Nothing;
};

// The system's screen-saver values as the program holds them.
struct ScreenSaverSettings {
  bool ScreenSaveActive = true;
  std::int32_t ScreenSaveTimeOut = 300;  // seconds
  bool IsCurrentSaver = false;
  // "ScreenSaveUsePassword": on Linux, lock the session when a run started on idle ends.
  bool LockOnEnd = false;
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
