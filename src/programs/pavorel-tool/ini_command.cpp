// pavorel-tool ini: reads and writes keys of INI files through the program's own INI
// engine, and lists sections as the presentation reader sees them.

#include <cstdio>
#include <string>
#include <vector>

#include "document/fields.h"
#include "document/ini.h"
#include "document/paths.h"
#include "platform/ini_document.h"
#include "platform/ini_engine.h"
#include "platform/posix_file_system.h"
#include "programs/pavorel-tool/tool_command.h"

namespace pav::tool {
namespace {

constexpr const char* kUsage =
    "  ini [--max-size BYTES] get FILE SECTION KEY        print the value of KEY in SECTION\n"
    "                                                     (empty when missing)\n"
    "  ini [--max-size BYTES] set FILE SECTION KEY VALUE  write KEY=VALUE into SECTION of an\n"
    "                                                     existing FILE\n"
    "  ini [--max-size BYTES] sections FILE               print the section names as the\n"
    "                                                     reader lists them";

using FileUse = platform::PosixFileSystem::FileUse;

struct IniFiles {
  explicit IniFiles(std::uint64_t maxSize) : disk("", maxSize) {
    platform.files = &files;
    platform.profiles = &ini;
  }

  platform::PosixFileSystem disk;
  platform::IniEngine ini{disk};
  platform::CoherentFileSystem files{disk, ini};
  platform::Platform platform;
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
  // The profile call itself, not IniWrite, so that a failed write is reported.
  if (!f.ini.WriteString(a[2], a[3], a[4], a[1])) {
    std::string why = f.disk.Problem(a[1], FileUse::Replace);
    return Fail(1, "could not write '" + a[1] + "': " +
                       (why.empty() ? "it was removed or replaced while it was written" : why));
  }
  document::IniFlush(f.platform, a[1]);
  return 0;
}

int Sections(IniFiles& f, const std::vector<std::string>& a) {
  std::printf("%s\n", document::IniListSections(f.platform, a[1], ",").c_str());
  return 0;
}

// "--max-size BYTES" wherever it stands: a whole number of bytes above zero.
std::string TakeMaxSize(std::vector<std::string>& args, std::uint64_t& maxSize) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--max-size") continue;
    if (i + 1 >= args.size()) return "--max-size needs a number of bytes";
    const std::string& text = args[i + 1];
    std::uint64_t value = 0;
    bool digits = !text.empty() && text.size() <= 18;
    for (char c : text) digits = digits && c >= '0' && c <= '9';
    for (char c : text) value = digits ? value * 10 + static_cast<unsigned>(c - '0') : 0;
    if (!digits || value == 0) return "--max-size '" + text + "' is not a number of bytes";
    maxSize = value;
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
               args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    return {};
  }
  return {};
}

int RunIni(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = arguments;
  std::uint64_t maxSize = platform::PosixFileSystem::kDefaultMaxFileSize;
  if (std::string error = TakeMaxSize(args, maxSize); !error.empty()) return Fail(2, error);
  if (args.empty()) return UsageError();
  const std::string& verb = args[0];
  const std::size_t expected = verb == "get" ? 4 : verb == "set" ? 5 : verb == "sections" ? 2 : 0;
  if (expected == 0 || args.size() != expected) return UsageError();
  if (args[1].empty()) return Fail(2, "the file name must not be empty");
  if (verb == "set") {
    std::string_view why = platform::IniDocument::WhyNotStorable(args[2], args[3], args[4]);
    if (!why.empty()) return Fail(2, std::string(why));
  }
  IniFiles files(maxSize);
  const bool writes = verb == "set";
  std::string problem = files.disk.Problem(args[1], writes ? FileUse::Replace : FileUse::Read);
  if (!problem.empty()) {
    return Fail(
        1, std::string(writes ? "cannot write '" : "cannot read '") + args[1] + "': " + problem);
  }
  if (verb == "get") return Get(files, args);
  if (verb == "set") return Set(files, args);
  return Sections(files, args);
}

const ToolCommandRegistration kIniCommand({"ini", kUsage, RunIni});

}  // namespace
}  // namespace pav::tool
