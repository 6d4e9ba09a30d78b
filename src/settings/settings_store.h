#pragma once
// The settings store: a setting is looked up in the current presentation file's section,
// then under the per-user key, then under the per-machine key; it is written to the
// machine key or into the presentation file.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/platform.h"
#include "settings/settings.h"

namespace pav::settings {

struct StoreContext {
  platform::Platform& platform;
  const SettingsKeys& keys;
  const std::string& presentationPath;  // the current FilePath
};

// place: empty for the root (section "Pavix"), else a sub-key and section name such as
// "ToolRunPlay".
std::string ReadSetting(const StoreContext& ctx, const std::string& place, const std::string& name);
// The user and machine keys only: for settings that a presentation file, a document that
// may come from anyone, must not set ("Debug", "IEPath").
std::string ReadRegistrySetting(const StoreContext& ctx, const std::string& place,
                                const std::string& name);
bool WriteMachineSetting(const StoreContext& ctx, const std::string& place, const std::string& name,
                         const std::string& value, platform::RegType type = platform::RegType::Sz);
void EnsureSettingsKeys(const StoreContext& ctx);
std::string DefaultPresentationPath(const StoreContext& ctx);
// The program's own default presentation, "Pavix.PVX" in the documents folder, whatever
// "DefaultFile" names: the one file the end of a run may remove.
std::string BuiltInPresentationPath(const StoreContext& ctx);
bool DebugEnabled(const StoreContext& ctx);

// What LoadSettings needs to know of the start.
struct SettingsEnvironment {
  std::string argumentText;
  std::string programPath;  // the file registered as screen saver
  platform::OsKind osKind = platform::OsKind::Other;
};

// The machine-wide values a save writes: the e-mail values ("EMailRegistered" deleted
// when false), the reboot values ("RebootTime" as HH:MM) and, on Windows NT (osKind 2),
// the logon values, the password only in its protected form (deleted when empty; left as
// it was when it cannot be protected).
void WriteMachineWideSettings(const StoreContext& ctx, const Settings& settings,
                              const RebootSettings& reboot, platform::OsKind osKind);

// Reads every setting at start-up, in the documented order; buildToolBars is the last step.
void LoadSettings(const StoreContext& ctx, const SettingsEnvironment& env, Settings& settings,
                  ScreenSaverSettings& screenSaver, RebootSettings& reboot,
                  const std::function<void()>& buildToolBars);

}  // namespace pav::settings
