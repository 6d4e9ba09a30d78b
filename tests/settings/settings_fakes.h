#pragma once
// Small stand-ins for the services the settings code reaches beside the registry: profile
// files held in memory, a protection a test can tell from clear text, a clock, the
// shutdown steps, and the system facts. The registry is the real store, in memory, and the
// file system the real one.

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix_file_system.h"
#include "platform/sqlite_registry.h"
#include "platform/text_encoding.h"

namespace pav::settings::test {

inline std::string Folded(const std::string& text) {
  return platform::AsciiLowered(text);
}

struct MemoryProfiles : platform::ProfileFiles {
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& file) override {
    auto f = files.find(file);
    if (f == files.end()) return {};
    auto s = f->second.find(Folded(section));
    if (s == f->second.end()) return {};
    auto k = s->second.find(Folded(key));
    return k == s->second.end() ? std::string() : k->second;
  }
  bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                   const std::string& file) override {
    files[file][Folded(section)][Folded(key)] = value;
    return true;
  }
  bool DeleteSection(const std::string& section, const std::string& file) override {
    return files[file].erase(Folded(section)) > 0;
  }
  std::vector<std::pair<std::string, std::string>> ReadSection(const std::string& section,
                                                               const std::string& file) override {
    std::vector<std::pair<std::string, std::string>> found;
    auto f = files.find(file);
    if (f == files.end()) return found;
    auto s = f->second.find(Folded(section));
    if (s == f->second.end()) return found;
    found.assign(s->second.begin(), s->second.end());
    return found;
  }
  std::vector<std::string> ReadSectionNames(const std::string& file) override {
    std::vector<std::string> names;
    auto f = files.find(file);
    if (f == files.end()) return names;
    for (const auto& entry : f->second) names.push_back(entry.first);
    return names;
  }
  void Flush(const std::string&) override {}
  std::map<std::string, std::map<std::string, std::map<std::string, std::string>>> files;
};

// "Protects" by a marker and a flip of every byte: never equal to the clear text.
struct MarkedProtection : platform::DataProtection {
  std::optional<Bytes> Protect(const Bytes& clear) override {
    if (fail) return std::nullopt;
    Bytes out{'P', 'V'};
    for (unsigned char c : clear) out.push_back(static_cast<unsigned char>(c ^ 0xFF));
    return out;
  }
  std::optional<Bytes> Unprotect(const Bytes& data) override {
    if (fail || data.size() < 2 || data[0] != 'P' || data[1] != 'V') return std::nullopt;
    Bytes out;
    for (std::size_t i = 2; i < data.size(); ++i)
      out.push_back(static_cast<unsigned char>(data[i] ^ 0xFF));
    return out;
  }
  bool fail = false;
};

struct FixedClock : platform::Clock {
  LocalTime Now() override { return now; }
  LocalTime now = 0;
};

// Records each shutdown step in the shared log; a step named in failAt fails.
struct RecordingShutdown : platform::Shutdown {
  explicit RecordingShutdown(std::vector<std::string>& log) : log(log) {}
  bool OpenProcessToken() override { return Step("token"); }
  bool LookupShutdownPrivilege() override { return Step("lookup"); }
  bool AdjustTokenPrivileges() override { return Step("adjust"); }
  void RequestRestart(bool force) override { log.push_back(force ? "restart forced" : "restart"); }
  bool Step(const std::string& name) {
    log.push_back(name);
    return name != failAt;
  }
  std::vector<std::string>& log;
  std::string failAt;
};

struct FakeSystemInfo : platform::SystemInfo {
  platform::OsVersion Version() override { return {4, 2}; }
  std::string WindowsDirectory() override { return {}; }
  std::string TempPath() override { return {}; }
  std::string ShortPathName(const std::string& path) override {
    auto it = shortNames.find(path);
    return it == shortNames.end() ? std::string() : it->second;
  }
  void SetNormalPriority() override {}
  std::string ProgramFolder() override { return {}; }
  std::string ProgramFileName() override { return {}; }
  std::string ProgramFilePath() override { return {}; }
  std::string DocumentsFolder() override { return {}; }
  std::string WebPageClass() override { return {}; }
  std::string WebPageOpenCommand() override { return {}; }
  std::map<std::string, std::string> shortNames;
};

// The services together, wired into one Platform.
struct SettingsWorld {
  SettingsWorld() {
    platform.registry = &registry;
    platform.profiles = &profiles;
    platform.protection = &protection;
    platform.clock = &clock;
    platform.shutdown = &shutdown;
    platform.system = &system;
    platform.files = &files;
  }

  platform::RegValue Text(const std::string& text) {
    Bytes data(text.begin(), text.end());
    data.push_back(0);
    return {platform::RegType::Sz, data};
  }
  void Set(platform::RegRoot root, const std::string& key, const std::string& name,
           const std::string& text) {
    registry.SetValue(root, key, name, Text(text));
  }
  // The stored text of a value, "<none>" when missing.
  std::string Get(platform::RegRoot root, const std::string& key, const std::string& name) {
    auto value = registry.QueryValue(root, key, name);
    if (!value) return "<none>";
    std::string text(value->data.begin(), value->data.end());
    return text.substr(0, text.find('\0'));
  }

  platform::SqliteRegistry registry{":memory:"};
  MemoryProfiles profiles;
  MarkedProtection protection;
  FixedClock clock;
  std::vector<std::string> log;
  RecordingShutdown shutdown{log};
  FakeSystemInfo system;
  platform::PosixFileSystem files;
  platform::Platform platform;
};

}  // namespace pav::settings::test
