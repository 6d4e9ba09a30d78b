#include <gtest/gtest.h>

#include <filesystem>

#include "programs/tool_process.h"
#include "support/temp_folder.h"

namespace pav::test {
namespace {

constexpr const char* kKey = "HKCU\\Software\\Merovane\\Pavorel";

class RegCommand : public ::testing::Test {
 protected:
  ToolResult Reg(std::vector<std::string> args) {
    args.insert(args.begin(), {"reg", "--store", store});
    return RunTool(args);
  }
  void Add(const std::string& key, const std::vector<std::string>& options) {
    std::vector<std::string> args{"add", key};
    args.insert(args.end(), options.begin(), options.end());
    ToolResult r = Reg(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.out, "The operation completed successfully.\n");
  }

  TempFolder folder;
  std::string store = folder.File("settings.db");
  // Keep the user's own configuration out of every run.
  ScopedEnvironment config{"XDG_CONFIG_HOME", folder.File("config").c_str()};
  ScopedEnvironment database{"PAVOREL_SETTINGS_DB", nullptr};
};

TEST_F(RegCommand, AKeyQueriesAsTheWindowsToolPrintsIt) {
  Add(kKey, {"/v", "Debug", "/d", "Yes"});
  Add(kKey, {"/v", "Count", "/t", "REG_DWORD", "/d", "300"});
  Add(kKey, {"/v", "Mask", "/t", "reg_dword", "/d", "0xFFFFFFFF"});
  Add(kKey, {"/v", "NTPassword", "/t", "REG_BINARY", "/d", "00ff10", "/f"});
  Add(kKey, {"/ve", "/d", "default text"});
  Add(std::string(kKey) + "\\ToolRunPlay", {});
  Add("HKEY_CURRENT_USER\\software\\merovane\\pavorel\\ToolNavURL", {"/v", "Visible", "/d", "No"});

  ToolResult r = Reg({"query", "hkcu\\Software\\Merovane\\Pavorel"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "\n"
            "HKEY_CURRENT_USER\\Software\\Merovane\\Pavorel\n"
            "    (Default)    REG_SZ    default text\n"
            "    Count    REG_DWORD    0x12c\n"
            "    Debug    REG_SZ    Yes\n"
            "    Mask    REG_DWORD    0xffffffff\n"
            "    NTPassword    REG_BINARY    00FF10\n"
            "\n"
            "HKEY_CURRENT_USER\\Software\\Merovane\\Pavorel\\ToolNavURL\n"
            "HKEY_CURRENT_USER\\Software\\Merovane\\Pavorel\\ToolRunPlay\n");
  EXPECT_EQ(r.err, "");

  r = Reg({"query", kKey, "/v", "COUNT"});
  EXPECT_EQ(
      r.out,
      "\nHKEY_CURRENT_USER\\Software\\Merovane\\Pavorel\n    COUNT    REG_DWORD    0x12c\n\n");
  r = Reg({"query", kKey, "/ve"});
  EXPECT_EQ(r.out,
            "\nHKEY_CURRENT_USER\\Software\\Merovane\\Pavorel\n    (Default)    REG_SZ    default "
            "text\n\n");
}

TEST_F(RegCommand, DeleteRemovesAValueOrAWholeKey) {
  Add(kKey, {"/v", "EMailRegistered", "/d", "Yes"});
  Add(std::string(kKey) + "\\ToolRunPlay", {"/v", "Visible", "/d", "No"});
  ToolResult r = Reg({"delete", kKey, "/v", "emailregistered", "/f"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(Reg({"query", kKey, "/v", "EMailRegistered"}).exitCode, 0);
  EXPECT_EQ(Reg({"delete", "HKCU\\Software\\Merovane", "/f"}).exitCode, 0);
  r = Reg({"query", std::string(kKey) + "\\ToolRunPlay"});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_EQ(
      r.err,
      "pavorel-tool reg: the key 'HKEY_CURRENT_USER\\Software\\Merovane\\Pavorel\\ToolRunPlay' "
      "was not found\n");
}

TEST_F(RegCommand, BadArgumentsGetOneLineOnStandardErrorAndWriteNothing) {
  Add(kKey, {"/v", "Debug", "/d", "Yes"});
  const std::string before = Reg({"query", kKey}).out;
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{}, "missing operation (query, add or delete)"},
      {{"set", kKey}, "unknown operation 'set' (query, add or delete)"},
      {{"add"}, "missing key"},
      {{"add", "/v", "Debug"}, "missing key"},
      {{"add", "HKPD\\Software", "/v", "x", "/d", "1"},
       "unknown root 'HKPD' (use HKCU, HKLM, HKCR, HKU or HKCC)"},
      {{"add", kKey, "/v"}, "option '/v' needs a value"},
      {{"add", kKey, "/v", "Debug", "/x"}, "unknown argument '/x'"},
      {{"add", kKey, "/v", "Debug", "/ve", "/d", "No"}, "give one of /v and /ve, once"},
      {{"add", kKey, "/v", "Debug", "/t", "REG_QWORD", "/d", "1"}, "unknown type 'REG_QWORD'"},
      {{"add", kKey, "/v", "Debug", "/t", "REG_DWORD", "/d", "No"}, "data 'No' is not REG_DWORD"},
      {{"add", kKey, "/v", "Debug", "/t", "REG_BINARY", "/d", "0g"}, "data '0g' is not REG_BINARY"},
      {{"add", kKey, "/d", "No"}, "/t and /d need /v or /ve"},
      {{"query", kKey, "/d", "No"}, "/t and /d belong to 'reg add'"},
      {{"delete", "HKCU"}, "a root cannot be deleted"},
      {{"delete", kKey, "/v", "Missing"}, "the value 'Missing' was not found"},
      {{"query", "HKLM\\Software"}, "the key 'HKEY_LOCAL_MACHINE\\Software' was not found"},
  };
  for (const auto& c : cases) {
    ToolResult r = Reg(c.args);
    EXPECT_NE(r.exitCode, 0) << c.message;
    EXPECT_EQ(r.err, "pavorel-tool reg: " + c.message + "\n");
    EXPECT_EQ(r.out, "") << c.message;
  }
  EXPECT_EQ(Reg({"query", kKey}).out, before);

  ToolResult r = RunTool({"reg", "query", kKey, "--store"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "pavorel-tool reg: --store needs a file path\n");
}

TEST_F(RegCommand, AMissingOrDamagedStoreIsReportedAndNotCreatedByReading) {
  std::string missing = folder.File("absent.db");
  for (const auto& verb : {std::vector<std::string>{"query", kKey},
                           std::vector<std::string>{"delete", kKey, "/v", "Debug"}}) {
    std::vector<std::string> args{"reg", "--store", missing};
    args.insert(args.end(), verb.begin(), verb.end());
    ToolResult r = RunTool(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "pavorel-tool reg: cannot open the settings store '" + missing + "'\n");
  }
  EXPECT_FALSE(std::filesystem::exists(missing));

  std::string damaged = folder.Write("damaged.db", std::string(2048, '#'));
  ToolResult r = RunTool({"reg", "--store", damaged, "add", kKey, "/v", "Debug", "/d", "Yes"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "pavorel-tool reg: cannot open the settings store '" + damaged + "'\n");
  EXPECT_EQ(folder.Read("damaged.db"), std::string(2048, '#'));
}

TEST_F(RegCommand, TheStoreComesFromTheOptionThenTheEnvironmentThenTheUsersDefault) {
  std::string fromEnvironment = folder.File("env.db");
  {
    ScopedEnvironment env("PAVOREL_SETTINGS_DB", fromEnvironment.c_str());
    ASSERT_EQ(RunTool({"reg", "add", kKey, "/v", "Where", "/d", "env"}).exitCode, 0);
    ASSERT_EQ(
        RunTool({"reg", "add", kKey, "/v", "Where", "/d", "option", "--store", store}).exitCode, 0);
  }
  ASSERT_EQ(RunTool({"reg", "add", kKey, "/v", "Where", "/d", "default"}).exitCode, 0);
  EXPECT_TRUE(std::filesystem::exists(folder.File("config/pavorel/settings.db")));
  const std::vector<std::pair<std::string, std::string>> stores = {
      {fromEnvironment, "env"},
      {store, "option"},
      {folder.File("config/pavorel/settings.db"), "default"}};
  for (const auto& [path, expected] : stores) {
    ToolResult r = RunTool({"reg", "--store", path, "query", kKey, "/v", "Where"});
    EXPECT_NE(r.out.find("Where    REG_SZ    " + expected + "\n"), std::string::npos) << r.out;
  }
}

TEST_F(RegCommand, TheDocumentsFolderAnswersForPersonal) {
  std::filesystem::create_directories(folder.File("config"));
  folder.Write("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/srv/papers\"\n");
  Add("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
      {"/v", "Desktop", "/d", "/srv/desk"});
  ToolResult r =
      Reg({"query", "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"});
  EXPECT_NE(
      r.out.find("    Desktop    REG_SZ    /srv/desk\n    Personal    REG_SZ    /srv/papers\n"),
      std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace pav::test
