// pavorel-tool ini: reads and writes keys of INI files through the program's own INI
// engine, and lists sections as the presentation reader sees them.

#include <cstdio>
#include <string>
#include <vector>

#include "document/fields.h"
#include "document/ini.h"
#include "document/paths.h"
#include "platform/ini_engine.h"
#include "platform/posix_file_system.h"
#include "programs/pavorel-tool/tool_command.h"

namespace pav::tool {
namespace {

constexpr const char* kUsage =
    "  ini get FILE SECTION KEY         print the value of KEY in SECTION (empty when missing)\n"
    "  ini set FILE SECTION KEY VALUE   write KEY=VALUE into SECTION of an existing FILE\n"
    "  ini sections FILE                print the section names as the reader lists them";

struct IniFiles {
  IniFiles() {
    platform.files = &files;
    platform.profiles = &ini;
  }
  document::FileAccess Access() { return {platform, shares}; }

  platform::PosixFileSystem disk;
  platform::IniEngine ini{disk};
  platform::CoherentFileSystem files{disk, ini};
  platform::Platform platform;
  document::ConnectedShares shares;
};

int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "pavorel-tool ini: %s\n", message.c_str());
  return code;
}

int UsageError() {
  return Fail(2, "usage: ini get|set|sections FILE ... (try 'pavorel-tool help')");
}

int Get(IniFiles& f, const std::vector<std::string>& a) {
  std::printf("%s\n", document::IniRead(f.platform, a[2], a[3], a[1]).c_str());
  return 0;
}

int Set(IniFiles& f, const std::vector<std::string>& a) {
  if (document::TrimSpaces(a[2]).empty() || document::TrimSpaces(a[3]).empty()) {
    return Fail(2, "the section and the key must not be empty");
  }
  // The profile call itself, not IniWrite, so that a failed write is reported.
  if (!f.ini.WriteString(a[2], a[3], a[4], a[1])) return Fail(1, "could not write " + a[1]);
  document::IniFlush(f.platform, a[1]);
  return 0;
}

int Sections(IniFiles& f, const std::vector<std::string>& a) {
  std::printf("%s\n", document::IniListSections(f.platform, a[1], ",").c_str());
  return 0;
}

int RunIni(const std::vector<std::string>& args) {
  if (args.empty()) return UsageError();
  const std::string& verb = args[0];
  const std::size_t expected = verb == "get" ? 4 : verb == "set" ? 5 : verb == "sections" ? 2 : 0;
  if (expected == 0 || args.size() != expected) return UsageError();
  IniFiles files;
  if (!document::FileExists(files.Access(), args[1])) return Fail(1, "no such file: " + args[1]);
  if (verb == "get") return Get(files, args);
  if (verb == "set") return Set(files, args);
  return Sections(files, args);
}

const ToolCommandRegistration kIniCommand({"ini", kUsage, RunIni});

}  // namespace
}  // namespace pav::tool
