#include "help/system_browser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <thread>

#include "platform/linux_system_info.h"
#include "platform/posix_file_system.h"
#include "platform/posix_shell.h"
#include "platform/sqlite_registry.h"
#include "platform/system_values_registry.h"
#include "settings/registry.h"
#include "support/temp_folder.h"

namespace pav::help {
namespace {

using platform::RegRoot;
using platform::RegType;

// A shell that records the request and answers with a set result.
class RecordingShell : public platform::Shell {
 public:
  int ShellExecute(const std::string& verb, const std::string& file, const std::string& parameters,
                   const std::string& directory, int showCommand) override {
    calls.push_back(verb + "|" + file + "|" + parameters + "|" + directory + "|" +
                    std::to_string(showCommand));
    return result;
  }
  bool StartCommandLine(const std::string&) override { return false; }
  std::vector<std::string> calls;
  int result = 42;
};

struct BrowserCase {
  const char* name;
  const char* htm;      // class name under .htm, "" for none
  const char* html;     // class name under .html
  const char* command;  // the command of the class the case looks up, "" for none
  int shellResult;
  bool opened;
  const char* call;  // what the shell was asked, "" for nothing
};

// Test output names a row by its name rather than by its bytes.
void PrintTo(const BrowserCase& row, std::ostream* os) {
  *os << row.name;
}

const BrowserCase kBrowserCases[] = {
    {"QuotedProgramWithAnOption", "htmlfile", "", "\"C:\\Browser\\browse.exe\" -new \"%1\"", 42,
     true, "open|C:\\Browser\\browse.exe|-new https://pavorel.example.org/|C:\\Browser\\|1"},
    {"FurtherItemsStandInFrontOfTheAddressInReverse", "htmlfile", "", "C:\\B\\b.exe -a -b %1", 42,
     true, "open|C:\\B\\b.exe|-b -a https://pavorel.example.org/|C:\\B\\|1"},
    {"NoItemsButTheProgram", "htmlfile", "", "/usr/bin/web", 42, true,
     "open|/usr/bin/web|https://pavorel.example.org/|/usr/bin/|1"},
    {"TheHtmlClassWhenHtmHasNone", "", "webpage", "\"/opt/My Web/web\" \"%1\"", 42, true,
     "open|/opt/My Web/web|https://pavorel.example.org/|/opt/My Web/|1"},
    {"AShellResultOf32IsAFailure", "htmlfile", "", "/usr/bin/web %1", 32, false,
     "open|/usr/bin/web|https://pavorel.example.org/|/usr/bin/|1"},
    {"AClassWithoutCommandDoesNotTryTheOtherExtension", "htmlfile", "webpage", "", 42, false, ""},
    {"NoClassAtAll", "", "", "\"C:\\Browser\\browse.exe\" \"%1\"", 42, false, ""},
};

class OpenInSystemBrowserTest : public ::testing::TestWithParam<BrowserCase> {
 protected:
  OpenInSystemBrowserTest() {
    platform.registry = &store;
    platform.shell = &shell;
    platform.files = &files;
  }
  void Set(const std::string& key, const std::string& text) {
    if (!text.empty())
      settings::RegistrySetValue(platform, RegRoot::ClassesRoot, key, "", text, RegType::Sz);
  }
  platform::SqliteRegistry store{":memory:"};
  RecordingShell shell;
  platform::PosixFileSystem files;
  platform::Platform platform;
  document::ConnectedShares shares;
};

TEST_P(OpenInSystemBrowserTest, TheAssociationsOpenCommandIsParsedIntoProgramParametersAndFolder) {
  const BrowserCase& c = GetParam();
  Set(".htm", c.htm);
  Set(".html", c.html);
  // Only the class found first has the case's command; the other one could open a browser.
  Set("htmlfile\\shell\\open\\command", c.htm[0] ? c.command : "/usr/bin/other %1");
  Set("webpage\\shell\\open\\command", c.htm[0] ? "/usr/bin/other %1" : c.command);
  shell.result = c.shellResult;

  EXPECT_EQ(OpenInSystemBrowser({platform, shares}, "https://pavorel.example.org/"), c.opened);
  std::vector<std::string> expected;
  if (c.call[0]) expected.push_back(c.call);
  EXPECT_EQ(shell.calls, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenInSystemBrowserTest, ::testing::ValuesIn(kBrowserCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole road on Linux: the desktop's default browser (a script registered through the
// test's own XDG folders) is started with the address as one argument, without a shell.
TEST(SystemBrowserOnLinux, TheDefaultBrowserIsReallyStartedWithTheAddress) {
  test::TempFolder temp;
  for (const char* f : {"config", "data/applications", "bin"})
    std::filesystem::create_directories(temp.File(f));
  test::ScopedEnvironment configHome("XDG_CONFIG_HOME", temp.File("config").c_str());
  test::ScopedEnvironment dataHome("XDG_DATA_HOME", temp.File("data").c_str());
  test::ScopedEnvironment dataDirs("XDG_DATA_DIRS", temp.File("none").c_str());
  test::ScopedEnvironment configDirs("XDG_CONFIG_DIRS", temp.File("none").c_str());
  std::string browser =
      temp.Write("bin/fake-browser",
                 "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > " +
                     temp.File("args.tmp") + " && mv " + temp.File("args.tmp") + " " +
                     temp.File("args") + "\n");
  chmod(browser.c_str(), 0755);
  temp.Write(
      "data/applications/fake-browser.desktop",
      "[Desktop Entry]\nType=Application\nName=Fake\nExec=" + browser + " --new-window %u\n");
  temp.Write("config/mimeapps.list",
             "[Default Applications]\nx-scheme-handler/http=fake-browser.desktop\n");

  platform::SqliteRegistry store(":memory:");
  platform::LinuxSystemInfo system;
  platform::SystemValuesRegistry registry(store, system);
  platform::PosixShell shell;
  platform::PosixFileSystem files;
  platform::Platform p;
  p.registry = &registry;
  p.shell = &shell;
  p.files = &files;
  p.system = &system;
  document::ConnectedShares shares;

  const std::string address = "https://pavorel.example.org/?q=$(touch${IFS}pwned);x";
  ASSERT_TRUE(OpenInSystemBrowser({p, shares}, address));
  for (int i = 0; i < 300 && access(temp.File("args").c_str(), F_OK) != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(temp.Read("args"), temp.File("bin") + "\n--new-window\n" + address + "\n");
  EXPECT_NE(access(temp.File("bin/pwned").c_str(), F_OK), 0);
}

}  // namespace
}  // namespace pav::help
