// The help menu's "on internet" item on the desktop: the desktop's default browser (a
// script registered through the test's own XDG folders) is started by the desktop shell
// with the address as one argument, never through a shell.
#include "help/system_browser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTest>
#include <filesystem>

#include "platform/linux_system_info.h"
#include "platform/posix_file_system.h"
#include "platform/qt/qt_platform.h"
#include "platform/sqlite_registry.h"
#include "platform/system_values_registry.h"
#include "support/temp_folder.h"

using namespace pav;

TEST(DesktopSystemBrowser, TheDefaultBrowserIsStartedWithTheAddress) {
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

  platform::qt::QtPlatform backend;
  platform::SqliteRegistry store(":memory:");
  platform::LinuxSystemInfo system;
  platform::SystemValuesRegistry registry(store, system);
  platform::PosixFileSystem files;
  platform::Platform p;
  backend.Fill(p);
  p.registry = &registry;
  p.system = &system;
  p.files = &files;
  document::ConnectedShares shares;

  const std::string address = "https://pavorel.example.org/?q=$(touch${IFS}pwned);x";
  ASSERT_TRUE(help::OpenInSystemBrowser({p, shares}, address));
  ASSERT_TRUE(QTest::qWaitFor([&] { return access(temp.File("args").c_str(), F_OK) == 0; }, 3000))
      << "the browser was never started";
  EXPECT_EQ(temp.Read("args"), temp.File("bin") + "\n--new-window\n" + address + "\n");
  EXPECT_NE(access(temp.File("bin/pwned").c_str(), F_OK), 0);
}
