// "pavorel-tool setting": the settings an administrator sets on each screen, by name, each
// checked for its kind before anything is written, for configuration management (Ansible,
// cloud-init) where "reg add" would store a typo as readily as a value.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "document/conversions.h"
#include "document/fields.h"
#include "document/web_show.h"
#include "platform/real_services.h"
#include "platform/text_encoding.h"
#include "programs/pavorel-tool/store_option.h"
#include "programs/pavorel-tool/tool_command.h"
#include "settings/listen_address.h"
#include "settings/registry.h"
#include "settings/settings.h"

namespace pav::tool {
namespace {

using platform::RegRoot;

constexpr int kFailed = 1;
constexpr int kBadArguments = 2;
constexpr const char* kDesktop = "Control Panel\\Desktop";

enum class Kind { Text, YesNo, Number, TimeOfDay, AbsolutePath, Show, Address, DesktopFlag };

struct AdminSetting {
  const char* name;
  Kind kind;
  int min = 0;
  int max = 0;
  const char* meaning = "";
};

// What an administrator sets; the program's own files and the dialog cover the rest.
const AdminSetting kSettings[] = {
    {"DefaultFile", Kind::Show, 0, 0, "the show to play: a local file or a web address"},
    {"PollSeconds", Kind::Number, 10, 32767, "seconds between polls of a show from the web"},
    {"AllowPlainHttp", Kind::YesNo, 0, 0, "a show may come over http without #sha256="},
    {"RendererMemoryMB", Kind::Number, 0, 32767,
     "MiB a hidden page's renderer may hold (0: a quarter of the memory)"},
    {"ProgramMemoryMB", Kind::Number, 0, 32767,
     "MiB the program and its renderers may hold (0: half of the memory)"},
    {"EveryMonitor", Kind::YesNo, 0, 0, "the show covers every monitor, a run on each"},
    {"MonitorShows", Kind::Text, 0, 0,
     "the show of a monitor by its name instead of the lead's: NAME=FILE;NAME=FILE"},
    {"MetricsAddress", Kind::Address, 0, 0,
     "where the status address listens (9464, 0.0.0.0:9464)"},
    {"MetricsFile", Kind::AbsolutePath, 0, 0, "the metrics text file for node_exporter"},
    {"MetricsTokenFile", Kind::AbsolutePath, 0, 0, "the file holding the thumbnail's token"},
    {"OnMouseMove", Kind::Number, 0, 2, "0 nothing, 1 navigation mode, 2 quit"},
    {"WindowState", Kind::Number, 0, 2, "0 normal, 1 minimised, 2 maximised"},
    {"AutoReboot", Kind::YesNo, 0, 0, "reboot the machine every day"},
    {"ForceReboot", Kind::YesNo, 0, 0, "reboot even when programs refuse"},
    {"RebootTime", Kind::TimeOfDay, 0, 0, "when the daily reboot comes, HH:MM"},
    {"Snap", Kind::YesNo, 0, 0, "keep a picture of every page shown"},
    {"SnapPath", Kind::AbsolutePath, 0, 0, "the folder of those pictures"},
    {"SpecialURL", Kind::Text, 0, 0, "addresses that leave navigation mode, comma-separated"},
    {"Debug", Kind::YesNo, 0, 0, "F10 starts the IEPath command"},
    {"IEPath", Kind::Text, 0, 0, "the command F10 starts"},
    {"ScreenSaveActive", Kind::DesktopFlag, 0, 0, "the screen saver starts on idle"},
    {"ScreenSaveTimeOut", Kind::Number, 60, 86400, "seconds of idle time before it starts"},
};

bool OnDesktopKey(const AdminSetting& s) {
  return std::string(s.name).rfind("ScreenSave", 0) == 0;
}

int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "pavorel-tool setting: %s\n", message.c_str());
  return code;
}

const AdminSetting* Find(const std::string& name) {
  for (const AdminSetting& s : kSettings) {
    if (platform::EqualsIgnoringAsciiCase(name, s.name)) return &s;
  }
  return nullptr;
}

std::optional<bool> YesNoOf(const std::string& text) {
  const std::string t = platform::AsciiLowered(document::TrimSpaces(text));
  if (t == "yes" || t == "true" || t == "1" || t == "on") return true;
  if (t == "no" || t == "false" || t == "0" || t == "off") return false;
  return std::nullopt;
}

std::optional<int> WholeNumber(const std::string& text, int min, int max) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  const int n = std::stoi(text);
  if (n < min || n > max) return std::nullopt;
  return n;
}

std::string TwoDigits(int n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

// The text to store for value, or none with the reason in why.
std::optional<std::string> Stored(const AdminSetting& s, const std::string& value,
                                  std::string& why) {
  for (char c : value) {
    if (c == '\n' || c == '\r' || c == '\0') {
      why = "the value must be one line";
      return std::nullopt;
    }
  }
  switch (s.kind) {
    case Kind::Text:
      return value;
    case Kind::YesNo:
    case Kind::DesktopFlag:
      if (auto b = YesNoOf(value)) {
        if (s.kind == Kind::DesktopFlag) return std::string(*b ? "1" : "0");
        return std::string(*b ? "Yes" : "No");
      }
      why = "takes Yes or No";
      return std::nullopt;
    case Kind::Number:
      if (auto n = WholeNumber(document::TrimSpaces(value), s.min, s.max))
        return std::to_string(*n);
      why = "takes a whole number from " + std::to_string(s.min) + " to " + std::to_string(s.max);
      return std::nullopt;
    case Kind::TimeOfDay: {
      const std::size_t colon = value.find(':');
      const auto hour =
          colon == std::string::npos ? std::nullopt : WholeNumber(value.substr(0, colon), 0, 23);
      const auto minute =
          colon == std::string::npos ? std::nullopt : WholeNumber(value.substr(colon + 1), 0, 59);
      if (hour && minute) return TwoDigits(*hour) + ":" + TwoDigits(*minute);
      why = "takes a time of day as HH:MM (00:00 to 23:59)";
      return std::nullopt;
    }
    case Kind::AbsolutePath:
      if (!value.empty() && value[0] == '/') return value;
      why = "takes an absolute path";
      return std::nullopt;
    case Kind::Show:
      if (document::IsWebAddress(value)) {
        if (document::ParseShowAddress(value, &why)) return value;
        why = "is not a show's address: " + why;
        return std::nullopt;
      }
      if (!value.empty() && value[0] == '/') return value;
      why = "takes an absolute path or an http:// or https:// address";
      return std::nullopt;
    case Kind::Address: {
      // Checked as the program reads it, so a stored address is one it can listen on.
      std::string error;
      if (settings::ParseListenAddress(value, error)) return value;
      why = "takes a port, ADDRESS:PORT or [IPV6]:PORT: " + error;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

struct Place {
  RegRoot root;
  std::string path;
};

Place PlaceOf(const AdminSetting& s, const settings::SettingsKeys& keys) {
  if (OnDesktopKey(s)) return {RegRoot::CurrentUser, kDesktop};
  return {RegRoot::LocalMachine, keys.machineKey};
}

std::string UserValue(platform::Platform& p, const AdminSetting& s,
                      const settings::SettingsKeys& keys) {
  if (OnDesktopKey(s)) return {};
  return settings::RegistryGetValue(p, RegRoot::CurrentUser, keys.userKey, s.name);
}

int Usage(const std::string& problem) {
  return Fail(kBadArguments, problem +
                                 " (usage: setting [--store PATH] list | get NAME | "
                                 "set NAME VALUE | unset NAME)");
}

int RunSetting(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = arguments;
  StoreChoice store = TakeStoreOption(args);
  if (!store.error.empty()) return Fail(kBadArguments, store.error);
  if (args.empty()) return Usage("missing verb");
  const std::string verb = args[0];
  const std::size_t wanted = verb == "list" ? 1 : verb == "set" ? 3 : 2;
  if (verb != "list" && verb != "get" && verb != "set" && verb != "unset")
    return Usage("unknown verb '" + verb + "'");
  if (args.size() != wanted) return Usage("wrong number of arguments for " + verb);
  const AdminSetting* setting = verb == "list" ? nullptr : Find(args[1]);
  if (verb != "list" && setting == nullptr)
    return Fail(kBadArguments, "no setting named '" + args[1] + "' (see 'setting list')");
  std::string stored;
  if (verb == "set") {
    std::string why;
    const auto value = Stored(*setting, args[2], why);
    if (!value) return Fail(kBadArguments, std::string(setting->name) + " " + why);
    stored = *value;
  }

  using Mode = platform::SqliteRegistry::OpenMode;
  const bool writes = verb == "set" || verb == "unset";
  platform::RealServices services(store.path, writes ? Mode::CreateIfMissing : Mode::ReadOnly);
  if (!services.store.IsOpen() && (writes || platform::PosixFileSystem().Exists(store.path))) {
    return Fail(kFailed, services.store.LastFailure().locked
                             ? "the settings store is locked by another program"
                             : "cannot open the settings store '" + store.path +
                                   "': " + services.store.LastFailure().reason);
  }
  platform::Platform p;
  services.Fill(p);
  const settings::SettingsKeys keys;

  if (verb == "list") {
    for (const AdminSetting& s : kSettings) {
      const Place place = PlaceOf(s, keys);
      std::string value = UserValue(p, s, keys);
      if (value.empty()) value = settings::RegistryGetValue(p, place.root, place.path, s.name);
      std::printf("%s=%s\t# %s\n", s.name, value.c_str(), s.meaning);
    }
    return 0;
  }
  const Place place = PlaceOf(*setting, keys);
  const std::string user = UserValue(p, *setting, keys);
  if (verb == "get") {
    const std::string value =
        user.empty() ? settings::RegistryGetValue(p, place.root, place.path, setting->name) : user;
    std::printf("%s\n", value.c_str());
    return 0;
  }
  const bool done = verb == "set"
                        ? settings::RegistrySetValue(p, place.root, place.path, setting->name,
                                                     stored, platform::RegType::Sz)
                        : (!p.registry->QueryValue(place.root, place.path, setting->name) ||
                           p.registry->DeleteValue(place.root, place.path, setting->name));
  if (!done) {
    return Fail(kFailed, "the settings store '" + store.path +
                             "' could not be written: " + services.store.LastFailure().reason);
  }
  // The user's own key is read first: a value there hides the machine's.
  if (!user.empty()) {
    std::fprintf(stderr,
                 "pavorel-tool setting: note: the user key holds %s=%s, which the program "
                 "reads first\n",
                 setting->name, user.c_str());
  }
  return 0;
}

const ToolCommandRegistration registration{{
    "setting",
    "  setting [--store PATH] list      every setting an administrator sets, with its value\n"
    "  setting [--store PATH] get NAME\n"
    "  setting [--store PATH] set NAME VALUE   checked for its kind, then written for the\n"
    "                                   machine (DefaultFile, PollSeconds, MetricsAddress...)\n"
    "  setting [--store PATH] unset NAME",
    RunSetting,
}};

}  // namespace
}  // namespace pav::tool
