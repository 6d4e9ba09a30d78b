#include <gtest/gtest.h>
#include <sqlite3.h>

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
      {{"add", kKey, "/v", "Debug", "/t", "REG_DWORD", "/d", "No"},
       "data 'No' is not REG_DWORD (0 to 4294967295, or 0x0 to 0xFFFFFFFF)"},
      {{"add", kKey, "/v", "Debug", "/t", "REG_DWORD", "/d", "-1"},
       "data '-1' is not REG_DWORD (0 to 4294967295, or 0x0 to 0xFFFFFFFF)"},
      {{"add", kKey, "/v", "Debug", "/t", "REG_DWORD", "/d", "4294967296"},
       "data '4294967296' is not REG_DWORD (0 to 4294967295, or 0x0 to 0xFFFFFFFF)"},
      {{"add", kKey, "/v", "Debug", "/t", "REG_DWORD", "/d", "0x100000000"},
       "data '0x100000000' is not REG_DWORD (0 to 4294967295, or 0x0 to 0xFFFFFFFF)"},
      {{"add", kKey, "/v", "Debug", "/t", "REG_DWORD", "/d", ""},
       "data '' is not REG_DWORD (0 to 4294967295, or 0x0 to 0xFFFFFFFF)"},
      {{"add", kKey, "/v", "Debug", "/t", "REG_BINARY", "/d", "0g"},
       "data '0g' is not REG_BINARY (pairs of hex digits)"},
      {{"add", kKey, "/v", "Debug", "/t"}, "option '/t' needs a value"},
      {{"add", kKey, "/v", "Debug", "/d"}, "option '/d' needs a value"},
      {{"add", kKey, "/ve", "/ve"}, "give one of /v and /ve, once"},
      {{"query", kKey, "/t", "REG_SZ"}, "/t and /d belong to 'reg add'"},
      {{"delete", kKey, "/d", "x"}, "/t and /d belong to 'reg add'"},
      {{"query", "Software\\Merovane"},
       "unknown root 'Software' (use HKCU, HKLM, HKCR, HKU or HKCC)"},
      {{"add", kKey, "/d", "No"}, "/t and /d need /v or /ve"},
      {{"query", kKey, "/d", "No"}, "/t and /d belong to 'reg add'"},
      {{"delete", "HKCU"}, "a root cannot be deleted"},
      {{"delete", kKey, "/v", "Missing"}, "the value 'Missing' was not found"},
      {{"query", "HKLM\\Software"}, "the key 'HKEY_LOCAL_MACHINE\\Software' was not found"},
  };
  for (const auto& c : cases) {
    ToolResult r = Reg(c.args);
    // A bad argument is 2; a key or value that is not there is 1.
    EXPECT_EQ(r.exitCode, c.message.ends_with("not found") ? 1 : 2) << c.message;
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
    EXPECT_EQ(r.err, "pavorel-tool reg: cannot open the settings store '" + missing +
                         "': No such file or directory\n");
  }
  EXPECT_FALSE(std::filesystem::exists(missing));

  std::string damaged = folder.Write("damaged.db", std::string(2048, '#'));
  ToolResult r = RunTool({"reg", "--store", damaged, "add", kKey, "/v", "Debug", "/d", "Yes"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "pavorel-tool reg: cannot open the settings store '" + damaged +
                       "': file is not a database\n");
  EXPECT_EQ(folder.Read("damaged.db"), std::string(2048, '#'));
}

TEST_F(RegCommand, AValueAddedWithoutDataIsTheEmptyValueOfItsType) {
  // The program's own machine key, and a store that does not exist yet.
  const std::string machineKey = "HKLM\\SOFTWARE\\Merovane\\Pavorel";
  struct Case {
    std::string type;
    std::string shown;
  };
  const Case cases[] = {{"REG_DWORD", "REG_DWORD    0x0"},
                        {"REG_SZ", "REG_SZ    "},
                        {"REG_BINARY", "REG_BINARY    "}};
  for (const Case& c : cases) {
    std::filesystem::remove(store);
    Add(machineKey, {"/v", "n", "/t", c.type});
    ToolResult r = Reg({"query", machineKey, "/v", "n"});
    EXPECT_EQ(r.exitCode, 0) << c.type << r.err;
    EXPECT_NE(r.out.find("    n    " + c.shown + "\n"), std::string::npos) << r.out;
  }
}

TEST_F(RegCommand, AQueryLeavesTheStoreFileAsItIs) {
  // An empty file (as "touch" leaves it) is an empty store, and stays empty.
  folder.Write("settings.db", "");
  ToolResult r = Reg({"query", kKey});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err,
            "pavorel-tool reg: the key 'HKEY_CURRENT_USER\\Software\\Merovane\\Pavorel' "
            "was not found\n");
  EXPECT_EQ(std::filesystem::file_size(store), 0u);

  Add(kKey, {"/v", "Debug", "/d", "Yes"});
  const std::string before = folder.Read("settings.db");
  EXPECT_EQ(Reg({"query", kKey}).exitCode, 0);
  EXPECT_EQ(Reg({"query", kKey, "/v", "Missing"}).exitCode, 1);
  EXPECT_EQ(folder.Read("settings.db"), before);
}

TEST_F(RegCommand, AStoreLockedByAnotherProgramIsSaidToBeSoAfterAWait) {
  Add(kKey, {"/v", "Debug", "/d", "Yes"});
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(store.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT 1;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  const std::vector<std::vector<std::string>> calls = {
      {"query", kKey},
      {"add", kKey, "/v", "Debug", "/d", "No"},
      {"delete", kKey, "/v", "Debug"},
  };
  for (const auto& call : calls) {
    ToolResult r = Reg(call);
    EXPECT_EQ(r.exitCode, 1) << call[0];
    EXPECT_EQ(r.err, "pavorel-tool reg: the settings store is locked by another program\n")
        << call[0];
    EXPECT_EQ(r.out, "") << call[0];
  }
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ToolResult r = Reg({"query", kKey, "/v", "Debug"});
  EXPECT_NE(r.out.find("Debug    REG_SZ    Yes"), std::string::npos) << r.out << r.err;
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
