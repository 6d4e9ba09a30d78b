// pavorel-tool filter SHOW ADDRESS...: what the presentation's include and exclude lists
// decide on each address, the entry that decided it and the address as the filter
// normalised it. The presentation is read as the program reads it; nothing is written.

#include <cstdio>
#include <string>
#include <vector>

#include "document/address_rules.h"
#include "document/presentation_file.h"
#include "help/help_tables.h"
#include "platform/forwarding_file_system.h"
#include "platform/ini_engine.h"
#include "platform/linux_system_info.h"
#include "platform/posix_file_system.h"
#include "programs/pavorel-tool/tool_command.h"

namespace pav::tool {
namespace {

constexpr const char* kUsage =
    "  filter SHOW ADDRESS...           what the include and exclude lists of SHOW decide on\n"
    "                                   each ADDRESS: the decision, the deciding entry, the\n"
    "                                   address as normalised and as given, tab-separated";

int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "pavorel-tool filter: %s\n", message.c_str());
  return code;
}

// Reads go to the disk; a load that would write (the default text of an empty .pvx file)
// writes nothing.
class ReadOnlyDisk : public platform::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  bool WriteFile(const std::string&, const Bytes&) override { return false; }
  bool ReplaceFileAtomically(const std::string&, const Bytes&) override { return false; }
  bool AppendFile(const std::string&, const Bytes&) override { return false; }
  bool DeleteFile(const std::string&) override { return false; }
  bool CreateDirectory(const std::string&) override { return false; }
  bool RemoveDirectory(const std::string&) override { return false; }
  bool ClearAttributes(const std::string&) override { return false; }
};

const std::string& EntryText(const document::Presentation& p, const document::FilterDecision& d) {
  static const std::string none;
  if (d.entry <= 0) return none;
  const auto& list = d.rule == document::FilterRule::Exclude ? p.Excludes : p.Includes;
  return static_cast<std::size_t>(d.entry) <= list.size() ? list[d.entry - 1].URL : none;
}

int RunFilter(const std::vector<std::string>& args) {
  if (args.size() < 2 || args[0].empty()) {
    return Fail(2, "usage: filter SHOW ADDRESS... (try 'pavorel-tool help')");
  }
  platform::PosixFileSystem posix;
  ReadOnlyDisk disk(posix);
  if (!disk.CanOpenForReading(args[0])) return Fail(1, "cannot read the presentation " + args[0]);
  platform::IniEngine profiles(disk);
  platform::LinuxSystemInfo system;
  platform::Platform platform;
  platform.files = &disk;
  platform.profiles = &profiles;
  platform.system = &system;
  document::ConnectedShares shares;

  document::Presentation p;
  p.FilePath = args[0];
  document::LoadPresentation({platform, shares}, p, {});
  // The program's own pages pass whatever the lists say: its help folder counts.
  help::HelpTables help;
  const std::string programFolder = help::ResolveTempPath(help.HelpFolder, system.TempPath());

  for (std::size_t i = 1; i < args.size(); ++i) {
    const document::FilterDecision d = document::DecideAddress(p, args[i], programFolder);
    std::printf("%s\t%s\t%s\t%s\n", document::DescribeRule(d).c_str(), EntryText(p, d).c_str(),
                d.normalised.c_str(), args[i].c_str());
  }
  return 0;
}

const ToolCommandRegistration kFilterCommand({"filter", kUsage, RunFilter});

}  // namespace
}  // namespace pav::tool
