#include "settings/settings_store.h"

#include <optional>

#include "document/conversions.h"
#include "document/fields.h"
#include "document/ini.h"
#include "document/paths.h"
#include "settings/reboot.h"
#include "settings/registry.h"
#include "settings/screen_saver.h"
#include "settings/setting_table.h"

namespace pav::settings {

namespace {

constexpr const char* kRootSection = "Pavix";
constexpr const char* kShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

std::string SectionOf(const std::string& place) {
  return place.empty() ? kRootSection : place;
}

std::string KeyOf(const std::string& key, const std::string& place) {
  return place.empty() ? key : key + "\\" + place;
}

std::string CutAtNul(const std::string& text) {
  return text.substr(0, text.find('\0'));
}

std::string ReadFromKey(const StoreContext& ctx, RegRoot root, const std::string& key,
                        const std::string& place, const std::string& name) {
  return CutAtNul(RegistryGetValue(ctx.platform, root, KeyOf(key, place), name));
}

// The stored logon password: its protected binary form ("&h" and hex digits) is
// unprotected; any other text is a clear password from an older store.
std::string StoredPassword(platform::Platform& p, const std::string& text) {
  if (text.rfind("&h", 0) != 0) return text;
  auto blob = BytesOfHex(text.substr(2));
  if (!blob || !p.protection) return {};
  auto clear = p.protection->Unprotect(*blob);
  return clear ? std::string(clear->begin(), clear->end()) : std::string();
}

// The password's protected form as hex digits for a REG_BINARY value; none when the
// platform cannot protect it, so that it is never stored in the clear.
std::optional<std::string> ProtectedPassword(platform::Platform& p, const std::string& password) {
  if (!p.protection) return std::nullopt;
  auto blob = p.protection->Protect(Bytes(password.begin(), password.end()));
  if (!blob || blob->empty()) return std::nullopt;
  return HexOfBytes(*blob);
}

// A Secret row is stored only in its protected form (deleted when empty; left as it was
// when it cannot be protected).
void WriteSecret(const StoreContext& ctx, const char* key, const std::string& clear) {
  if (clear.empty()) {
    WriteMachineSetting(ctx, "", key, "", RegType::Binary);
  } else if (auto hex = ProtectedPassword(ctx.platform, clear)) {
    WriteMachineSetting(ctx, "", key, *hex, RegType::Binary);
  }
}

}  // namespace

std::string ReadRegistrySetting(const StoreContext& ctx, const std::string& place,
                                const std::string& name) {
  std::string value = ReadFromKey(ctx, RegRoot::CurrentUser, ctx.keys.userKey, place, name);
  if (value.empty())
    value = ReadFromKey(ctx, RegRoot::LocalMachine, ctx.keys.machineKey, place, name);
  return value;
}

std::string ReadSetting(const StoreContext& ctx, const std::string& place,
                        const std::string& name) {
  // Without a presentation there is no file to ask (an empty name would not be one).
  if (!ctx.presentationPath.empty()) {
    std::string value =
        document::IniRead(ctx.platform, SectionOf(place), name, ctx.presentationPath);
    if (!value.empty()) return value;
  }
  return ReadRegistrySetting(ctx, place, name);
}

bool WriteMachineSetting(const StoreContext& ctx, const std::string& place, const std::string& name,
                         const std::string& value, platform::RegType type) {
  return RegistrySetValue(ctx.platform, RegRoot::LocalMachine, KeyOf(ctx.keys.machineKey, place),
                          name, value, type);
}

void EnsureSettingsKeys(const StoreContext& ctx) {
  if (!RegistryKeyExists(ctx.platform, RegRoot::LocalMachine, ctx.keys.machineKey)) {
    RegistryCreateKey(ctx.platform, RegRoot::LocalMachine, ctx.keys.machineKey);
  }
  if (!RegistryKeyExists(ctx.platform, RegRoot::CurrentUser, ctx.keys.userKey)) {
    RegistryCreateKey(ctx.platform, RegRoot::CurrentUser, ctx.keys.userKey);
  }
}

std::string DefaultPresentationPath(const StoreContext& ctx) {
  std::string file = ReadSetting(ctx, "", "DefaultFile");
  return file.empty() ? BuiltInPresentationPath(ctx) : file;
}

std::string BuiltInPresentationPath(const StoreContext& ctx) {
  std::string documents =
      CutAtNul(RegistryGetValue(ctx.platform, RegRoot::CurrentUser, kShellFolders, "Personal"));
  const std::string name = "Pavix.PVX";
  return documents.empty() ? name : document::AddTrailingBackslash(documents) + name;
}

bool DebugEnabled(const StoreContext& ctx) {
  // Never from the presentation file: with "Debug" on, F10 starts the "IEPath" command.
  return document::ParseBool(ReadRegistrySetting(ctx, "", "Debug"), false);
}

void WriteMachineWideSettings(const StoreContext& ctx, const Settings& settings,
                              const RebootSettings& reboot, platform::OsKind osKind) {
  for (const SettingRow& row : SettingTable()) {
    if (row.saved != SavedIn::MachineKey) continue;
    if (row.when == ReadWhen::OnWindowsNT && osKind != platform::OsKind::WindowsNT) continue;
    const std::string text = StoredTextOf(row, settings, reboot);
    if (row.type == SettingType::Secret) {
      WriteSecret(ctx, row.key, text);
    } else {
      WriteMachineSetting(ctx, "", row.key, text);
    }
  }
}

RebootTime ParseRebootTime(const std::string& text) {
  RebootTime time;
  std::size_t colon = text.find(':');
  if (colon == std::string::npos) {
    time.hour = document::ParseInt32(text, 0);
  } else {
    time.hour = document::ParseInt32(text.substr(0, colon), 0);
    time.minute = document::ParseInt32(text.substr(colon + 1), 0);
  }
  // C++'s remainder takes the sign of the dividend, as the reboot rules expect.
  time.hour %= 24;
  time.minute %= 60;
  return time;
}

void LoadSettings(const StoreContext& ctx, const SettingsEnvironment& env, Settings& settings,
                  ScreenSaverSettings& screenSaver, RebootSettings& reboot,
                  const std::function<void()>& buildToolBars) {
  EnsureSettingsKeys(ctx);
  ReadScreenSaverSettings(ctx.platform, {env.argumentText, env.programPath}, screenSaver);

  const SettingTargets targets{&settings, &reboot};
  for (const SettingRow& row : SettingTable()) {
    if (row.when == ReadWhen::OnWindowsNT && env.osKind != platform::OsKind::WindowsNT) continue;
    if (row.when == ReadWhen::WhenSnapOn && !settings.Snap) continue;
    std::string text = ReadSetting(ctx, "", row.key);
    if (row.type == SettingType::Secret) text = StoredPassword(ctx.platform, text);
    ApplyStoredText(row, text, targets);
    if (row.saved == SavedIn::MachineKeyWhenMissing && text.empty())
      WriteMachineSetting(ctx, "", row.key, row.defaultText);
  }
  if (ctx.platform.clock) ComputeNextReboot(reboot, ctx.platform.clock->Now());

  // The tool bars are the last step: their buttons read through ReadSetting too.
  if (buildToolBars) buildToolBars();
}

}  // namespace pav::settings
