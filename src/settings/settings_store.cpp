#include "settings/settings_store.h"

#include <optional>

#include "document/conversions.h"
#include "document/fields.h"
#include "document/ini.h"
#include "document/paths.h"
#include "settings/reboot.h"
#include "settings/registry.h"
#include "settings/screen_saver.h"

namespace pav::settings {

namespace {

constexpr const char* kRootSection = "Pavix";
constexpr const char* kShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr const char* kDefaultSpecialURL = "about:NavigationCanceled,";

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

bool ReadBool(const StoreContext& ctx, const std::string& name, bool defaultValue) {
  return document::ParseBool(ReadSetting(ctx, "", name), defaultValue);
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

std::string TwoDigits(std::int32_t number) {
  std::string text = std::to_string(number);
  return text.size() < 2 ? "0" + text : text;
}

// The password's protected form as hex digits for a REG_BINARY value; none when the
// platform cannot protect it, so that it is never stored in the clear.
std::optional<std::string> ProtectedPassword(platform::Platform& p, const std::string& password) {
  if (!p.protection) return std::nullopt;
  auto blob = p.protection->Protect(Bytes(password.begin(), password.end()));
  if (!blob || blob->empty()) return std::nullopt;
  return HexOfBytes(*blob);
}

void WriteLogonSettings(const StoreContext& ctx, const RebootSettings& reboot) {
  WriteMachineSetting(ctx, "", "AutoLogin", document::YesNo(reboot.AutoLogin));
  WriteMachineSetting(ctx, "", "NTDomain", reboot.NTDomain);
  WriteMachineSetting(ctx, "", "NTLogin", reboot.NTLogin);
  if (reboot.NTPassword.empty()) {
    WriteMachineSetting(ctx, "", "NTPassword", "", RegType::Binary);
  } else if (auto hex = ProtectedPassword(ctx.platform, reboot.NTPassword)) {
    WriteMachineSetting(ctx, "", "NTPassword", *hex, RegType::Binary);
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
  WriteMachineSetting(ctx, "", "EMail", settings.EMail);
  WriteMachineSetting(ctx, "", "DontUseEMail", document::YesNo(settings.DontUseEMail));
  WriteMachineSetting(ctx, "", "EMailRegistered", settings.EMailRegistered ? "Yes" : "");
  WriteMachineSetting(ctx, "", "AutoReboot", document::YesNo(reboot.AutoReboot));
  WriteMachineSetting(ctx, "", "RebootTime",
                      TwoDigits(reboot.RebootHour) + ":" + TwoDigits(reboot.RebootMinute));
  WriteMachineSetting(ctx, "", "ForceReboot", document::YesNo(reboot.ForceReboot));
  if (osKind == platform::OsKind::WindowsNT) WriteLogonSettings(ctx, reboot);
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

  settings.EMail = ReadSetting(ctx, "", "EMail");
  settings.DontUseEMail = ReadBool(ctx, "DontUseEMail", false);
  settings.EMailRegistered = ReadBool(ctx, "EMailRegistered", false);

  settings.SpecialURL = ReadSetting(ctx, "", "SpecialURL");
  if (settings.SpecialURL.empty()) {
    settings.SpecialURL = kDefaultSpecialURL;
    WriteMachineSetting(ctx, "", "SpecialURL", settings.SpecialURL);
  }

  reboot.AutoReboot = ReadBool(ctx, "AutoReboot", false);
  reboot.ForceReboot = ReadBool(ctx, "ForceReboot", false);
  RebootTime time = ParseRebootTime(ReadSetting(ctx, "", "RebootTime"));
  reboot.RebootHour = time.hour;
  reboot.RebootMinute = time.minute;
  if (ctx.platform.clock) ComputeNextReboot(reboot, ctx.platform.clock->Now());

  if (env.osKind == platform::OsKind::WindowsNT) {
    reboot.AutoLogin = ReadBool(ctx, "AutoLogin", false);
    reboot.NTDomain = ReadSetting(ctx, "", "NTDomain");
    reboot.NTLogin = ReadSetting(ctx, "", "NTLogin");
    reboot.NTPassword = StoredPassword(ctx.platform, ReadSetting(ctx, "", "NTPassword"));
  }

  settings.Snap = ReadBool(ctx, "Snap", false);
  if (settings.Snap) {
    settings.SnapPath = document::AddTrailingBackslash(ReadSetting(ctx, "", "SnapPath"));
  }
  settings.WindowState =
      document::ParseInt16(document::TrimSpaces(ReadSetting(ctx, "", "WindowState")), 2);
  settings.OnMouseMove = static_cast<MouseMoveAction>(
      document::ParseInt16(document::TrimSpaces(ReadSetting(ctx, "", "OnMouseMove")), 0));

  // The tool bars are the last step: their buttons read through ReadSetting too.
  if (buildToolBars) buildToolBars();
}

}  // namespace pav::settings
