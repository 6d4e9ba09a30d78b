#include "platform/linux_system_info.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_folder.h"

namespace pav::platform {
namespace {

using test::ScopedEnvironment;
using test::TempFolder;

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

TEST(LinuxSystemInfo, TheDocumentsFolderIsReadFromTheUserDirsText) {
  struct Case {
    std::string text;
    std::string folder;
  };
  const std::vector<Case> cases = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", "/home/ada/Documents"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_DOCUMENTS_DIR=\"/srv/docs\"\n",
       "/srv/docs"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Papers\\\"\"\n", "/home/ada/My \"Papers\""},
      {"XDG_DOCUMENTS_DIR=\"$HOME/A\"\nXDG_DOCUMENTS_DIR=\"$HOME/B\"\n", "/home/ada/B"},
      {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", "/home/ada"},
      {"XDG_DOCUMENTS_DIR=\"relative/docs\"\n", ""},
      {"XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\n", ""},
      {"XDG_DOCUMENTS_DIR=\"$HOME/unterminated\n", ""},
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DocumentsFolderFromUserDirs(c.text, "/home/ada"), c.folder) << c.text;
  }
}

TEST(LinuxSystemInfo, FoldersComeFromTheXdgConfigurationFolder) {
  TempFolder folder;
  ScopedEnvironment config("XDG_CONFIG_HOME", folder.Path().c_str());
  ScopedEnvironment home("HOME", "/home/ada");
  ScopedEnvironment documents("XDG_DOCUMENTS_DIR", nullptr);
  LinuxSystemInfo system;
  EXPECT_EQ(system.DocumentsFolder(), "/home/ada") << "no user-dirs.dirs: the home folder";
  folder.Write("user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
  EXPECT_EQ(system.DocumentsFolder(), "/home/ada") << "no documents line: the home folder";
  {
    ScopedEnvironment set("XDG_DOCUMENTS_DIR", "/srv/papers");
    EXPECT_EQ(system.DocumentsFolder(), "/srv/papers");
  }
  folder.Write("user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  EXPECT_EQ(system.DocumentsFolder(), "/home/ada/Dokumente");
  {
    ScopedEnvironment relative("HOME", "relative/home");
    folder.Write("user-dirs.dirs", "");
    EXPECT_EQ(system.DocumentsFolder(), "") << "a relative home would name the current folder";
  }
  EXPECT_EQ(system.WindowsDirectory(), folder.File("pavorel/"));
  EXPECT_EQ(ModeOf(folder.File("pavorel")), 0700u);
}

TEST(LinuxSystemInfo, TheTemporaryFolderIsPrivateAndNeverAFixedSharedName) {
  TempFolder folder;
  {
    std::string runtime = folder.File("runtime");
    mkdir(runtime.c_str(), 0700);
    ScopedEnvironment env("XDG_RUNTIME_DIR", runtime.c_str());
    LinuxSystemInfo system;
    EXPECT_EQ(system.TempPath(), runtime + "/pavorel/");
    EXPECT_EQ(ModeOf(runtime + "/pavorel"), 0700u);
  }
  // A runtime folder others may enter is not used; a fresh private folder is made instead.
  std::string shared = folder.File("shared");
  mkdir(shared.c_str(), 0777);
  chmod(shared.c_str(), 0777);
  ScopedEnvironment env("XDG_RUNTIME_DIR", shared.c_str());
  ScopedEnvironment tmp("TMPDIR", folder.Path().c_str());
  std::string made;
  {
    LinuxSystemInfo system;
    made = system.TempPath();
    ASSERT_EQ(made.rfind(folder.File("pavorel-"), 0), 0u) << made;
    EXPECT_EQ(made.back(), '/');
    EXPECT_EQ(ModeOf(made), 0700u);
    EXPECT_EQ(system.TempPath(), made);
  }
  EXPECT_EQ(ModeOf(made), 0u) << "an empty folder it made is removed at the end";
}

TEST(LinuxSystemInfo, CopiesPlayingSideBySideEachGetAFolderOfTheirOwn) {
  TempFolder folder;
  std::string runtime = folder.File("runtime");
  mkdir(runtime.c_str(), 0700);
  ScopedEnvironment env("XDG_RUNTIME_DIR", runtime.c_str());
  std::string first, second;
  {
    LinuxSystemInfo one, two;
    one.UseOwnTempFolder();
    two.UseOwnTempFolder();
    first = one.TempPath();
    second = two.TempPath();
    EXPECT_NE(first, second);
    for (const std::string& made : {first, second}) {
      EXPECT_EQ(made.rfind(runtime + "/pavorel-", 0), 0u) << made;
      EXPECT_EQ(ModeOf(made), 0700u) << made;
    }
    EXPECT_EQ(one.TempPath(), first) << "the same folder for the whole run";
  }
  EXPECT_EQ(ModeOf(first), 0u) << "each removes its own empty folder at the end";
  EXPECT_EQ(ModeOf(second), 0u);
}

TEST(LinuxSystemInfo, ReportsALinuxSystemAndItsOwnProgram) {
  LinuxSystemInfo system;
  OsVersion version = system.Version();
  EXPECT_EQ(version.platformId, 0);
  EXPECT_GE(version.major, 4);
  EXPECT_EQ(system.ProgramFileName(), "platform_tests");
  std::string folder = system.ProgramFolder();
  EXPECT_EQ(access((folder + "/platform_tests").c_str(), X_OK), 0) << folder;
  EXPECT_EQ(system.ProgramFilePath(), folder + "/platform_tests");
  EXPECT_EQ(system.ShortPathName(folder + "/platform_tests"), folder + "/platform_tests");
  EXPECT_EQ(system.ShortPathName(folder + "/no-such-file"), "");
  EXPECT_EQ(system.ShortPathName(""), "");
}

}  // namespace
}  // namespace pav::platform
