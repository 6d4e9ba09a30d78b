#include "platform/system_values_registry.h"

#include <gtest/gtest.h>

#include "platform/sqlite_registry.h"

namespace pav::platform {
namespace {

struct FakeSystemInfo : SystemInfo {
  OsVersion Version() override { return {4, 0}; }
  std::string WindowsDirectory() override { return {}; }
  std::string TempPath() override { return {}; }
  std::string ShortPathName(const std::string&) override { return {}; }
  void SetNormalPriority() override {}
  std::string ProgramFolder() override { return {}; }
  std::string ProgramFileName() override { return {}; }
  std::string ProgramFilePath() override { return {}; }
  std::string DocumentsFolder() override { return documents; }
  std::string WebPageClass() override { return webClass; }
  std::string WebPageOpenCommand() override { return openCommand; }
  std::string documents, webClass, openCommand;
};

std::string TextOf(const std::optional<RegValue>& value) {
  if (!value || value->type != RegType::Sz || value->data.empty() || value->data.back() != 0) {
    return "<none>";
  }
  return std::string(value->data.begin(), value->data.end() - 1);
}

RegValue Text(const std::string& text) {
  Bytes data(text.begin(), text.end());
  data.push_back(0);
  return {RegType::Sz, data};
}

class SystemValues : public ::testing::Test {
 protected:
  static constexpr const char* kShellFolders =
      "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
  SqliteRegistry store{":memory:"};
  FakeSystemInfo system;
  SystemValuesRegistry registry{store, system};
};

TEST_F(SystemValues, TheDocumentsFolderAnswersForPersonalInAnyCase) {
  system.documents = "/home/ada/Documents";
  store.SetValue(RegRoot::CurrentUser, kShellFolders, "Personal", Text("/stale"));
  EXPECT_EQ(TextOf(registry.QueryValue(RegRoot::CurrentUser, kShellFolders, "Personal")),
            "/home/ada/Documents");
  EXPECT_EQ(TextOf(registry.QueryValue(RegRoot::CurrentUser,
                                       "SOFTWARE\\microsoft\\Windows\\CurrentVersion\\Explorer\\"
                                       "SHELL FOLDERS\\",
                                       "PERSONAL")),
            "/home/ada/Documents");
  EXPECT_TRUE(registry.KeyExists(RegRoot::CurrentUser, kShellFolders));
  // The same path under another root is the store's.
  EXPECT_EQ(TextOf(registry.QueryValue(RegRoot::LocalMachine, kShellFolders, "Personal")),
            "<none>");
}

TEST_F(SystemValues, WithoutADocumentsFolderTheStoreAnswers) {
  EXPECT_EQ(TextOf(registry.QueryValue(RegRoot::CurrentUser, kShellFolders, "Personal")), "<none>");
  EXPECT_FALSE(registry.KeyExists(RegRoot::CurrentUser, kShellFolders));
  ASSERT_TRUE(
      registry.SetValue(RegRoot::CurrentUser, kShellFolders, "Personal", Text("/srv/docs")));
  EXPECT_EQ(TextOf(registry.QueryValue(RegRoot::CurrentUser, kShellFolders, "Personal")),
            "/srv/docs");
}

TEST_F(SystemValues, TheWebPageAssociationAnswersForBothExtensionsAndItsClassCommand) {
  system.webClass = "firefox.desktop";
  system.openCommand = "\"/usr/bin/firefox\" \"%1\"";
  EXPECT_EQ(TextOf(registry.QueryValue(RegRoot::ClassesRoot, ".htm", "")), "firefox.desktop");
  EXPECT_EQ(TextOf(registry.QueryValue(RegRoot::ClassesRoot, ".HTML", "")), "firefox.desktop");
  EXPECT_EQ(TextOf(registry.QueryValue(RegRoot::ClassesRoot,
                                       "Firefox.Desktop\\shell\\open\\command", "")),
            "\"/usr/bin/firefox\" \"%1\"");
  EXPECT_EQ(TextOf(registry.QueryValue(RegRoot::ClassesRoot, "other\\shell\\open\\command", "")),
            "<none>");
  EXPECT_EQ(TextOf(registry.QueryValue(RegRoot::ClassesRoot, ".htm", "Content Type")), "<none>");
}

TEST_F(SystemValues, EverythingElseIsTheStoresAndListingsShowBoth) {
  system.documents = "/home/ada/Documents";
  ASSERT_TRUE(registry.SetValue(RegRoot::CurrentUser, kShellFolders, "Desktop", Text("/d")));
  ASSERT_TRUE(
      registry.SetValue(RegRoot::CurrentUser, "Software\\Merovane\\Pavorel", "Debug", Text("Yes")));
  EXPECT_EQ(TextOf(store.QueryValue(RegRoot::CurrentUser, "Software\\Merovane\\Pavorel", "Debug")),
            "Yes");
  EXPECT_EQ(registry.ValueNames(RegRoot::CurrentUser, kShellFolders),
            (std::vector<std::string>{"Desktop", "Personal"}));
  EXPECT_TRUE(registry.DeleteValue(RegRoot::CurrentUser, kShellFolders, "Desktop"));
  EXPECT_TRUE(registry.DeleteKey(RegRoot::CurrentUser, "Software\\Merovane"));
  EXPECT_FALSE(store.KeyExists(RegRoot::CurrentUser, "Software\\Merovane"));
}

}  // namespace
}  // namespace pav::platform
