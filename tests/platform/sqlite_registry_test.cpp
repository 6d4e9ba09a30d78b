#include "platform/sqlite_registry.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <memory>
#include <ostream>

#include "support/temp_folder.h"

namespace pav::platform {
namespace {

using test::TempFolder;

RegValue Text(const std::string& text) {
  Bytes data(text.begin(), text.end());
  data.push_back(0);
  return {RegType::Sz, data};
}

// The contract every registry store keeps, run on a database file and in memory.
struct StoreKind {
  std::string name;
  bool onDisk;
};

// Test output names a row by its name rather than by its bytes.
void PrintTo(const StoreKind& row, std::ostream* os) {
  *os << row.name;
}

class RegistryContract : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    store = std::make_unique<SqliteRegistry>(GetParam().onDisk ? folder.File("settings.db")
                                                               : ":memory:");
    ASSERT_TRUE(store->IsOpen());
  }
  TempFolder folder;
  std::unique_ptr<SqliteRegistry> store;
};

TEST_P(RegistryContract, KeysAndValueNamesMatchWithoutRegardToCaseAndKeepTheirFirstSpelling) {
  ASSERT_TRUE(store->SetValue(RegRoot::CurrentUser, "Software\\Merovane\\Pavorel", "OnMouseMove",
                              Text("1")));
  ASSERT_TRUE(store->SetValue(RegRoot::CurrentUser, "SOFTWARE\\MEROVANE\\PAVOREL", "ONMOUSEMOVE",
                              Text("2")));
  auto value =
      store->QueryValue(RegRoot::CurrentUser, "software\\merovane\\pavorel", "onmousemove");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->data, Text("2").data);
  EXPECT_TRUE(store->KeyExists(RegRoot::CurrentUser, "sOfTwArE\\mErOvAnE"));
  EXPECT_EQ(store->ValueNames(RegRoot::CurrentUser, "SOFTWARE\\Merovane\\Pavorel"),
            std::vector<std::string>{"OnMouseMove"});
  EXPECT_EQ(store->SubKeyNames(RegRoot::CurrentUser, "software"),
            std::vector<std::string>{"Merovane"});
}

TEST_P(RegistryContract, ValuesComeBackWithTheirTypeAndExactBytes) {
  const std::vector<std::pair<std::string, RegValue>> cases = {
      {"Text", Text("Yes")},
      {"Embedded", {RegType::Sz, {'a', 0, 'b', 0}}},
      {"Binary", {RegType::Binary, {0x00, 0xFF, 0x00, 0x10}}},
      {"Dword", {RegType::Dword, {0x2C, 0x01, 0x00, 0x00}}},
      {"Empty", {RegType::Binary, {}}},
      {"", Text("the key's default value")},
  };
  for (const auto& [name, value] : cases) {
    ASSERT_TRUE(store->SetValue(RegRoot::LocalMachine, "SOFTWARE\\Test", name, value)) << name;
  }
  for (const auto& [name, value] : cases) {
    auto back = store->QueryValue(RegRoot::LocalMachine, "SOFTWARE\\Test", name);
    ASSERT_TRUE(back) << name;
    EXPECT_EQ(back->type, value.type) << name;
    EXPECT_EQ(back->data, value.data) << name;
  }
  EXPECT_FALSE(store->QueryValue(RegRoot::LocalMachine, "SOFTWARE\\Test", "Missing"));
  EXPECT_FALSE(store->QueryValue(RegRoot::LocalMachine, "SOFTWARE\\Nowhere", "Text"));
}

TEST_P(RegistryContract, CreatingADeepKeyCreatesEveryParentAndRootsStaySeparate) {
  ASSERT_TRUE(store->CreateKey(RegRoot::LocalMachine, "SOFTWARE\\Merovane\\Pavorel\\ToolRunPlay"));
  EXPECT_TRUE(store->KeyExists(RegRoot::LocalMachine, "SOFTWARE"));
  EXPECT_TRUE(store->KeyExists(RegRoot::LocalMachine, "SOFTWARE\\Merovane\\Pavorel"));
  EXPECT_TRUE(store->KeyExists(RegRoot::LocalMachine, "\\SOFTWARE\\\\Merovane\\"));
  EXPECT_FALSE(store->KeyExists(RegRoot::CurrentUser, "SOFTWARE"));
  EXPECT_FALSE(store->KeyExists(RegRoot::LocalMachine, "SOFTWARE\\Mero"));
  EXPECT_TRUE(store->CreateKey(RegRoot::LocalMachine, "software\\merovane"));  // already there
  EXPECT_EQ(store->SubKeyNames(RegRoot::LocalMachine, "SOFTWARE\\Merovane"),
            std::vector<std::string>{"Pavorel"});
}

TEST_P(RegistryContract, NamesAreListedInNameOrderWhateverTheirCase) {
  for (const char* name : {"zeta", "Alpha", "beta"}) {
    store->SetValue(RegRoot::CurrentUser, "K", name, Text("x"));
    store->CreateKey(RegRoot::CurrentUser, std::string("K\\") + name);
  }
  std::vector<std::string> expected{"Alpha", "beta", "zeta"};
  EXPECT_EQ(store->ValueNames(RegRoot::CurrentUser, "K"), expected);
  EXPECT_EQ(store->SubKeyNames(RegRoot::CurrentUser, "K"), expected);
}

TEST_P(RegistryContract, DeletingAValueReportsWhetherItWasThere) {
  store->SetValue(RegRoot::LocalMachine, "SOFTWARE\\Merovane\\Pavorel", "EMailRegistered",
                  Text("Yes"));
  EXPECT_TRUE(
      store->DeleteValue(RegRoot::LocalMachine, "software\\merovane\\pavorel", "emailregistered"));
  EXPECT_FALSE(
      store->QueryValue(RegRoot::LocalMachine, "SOFTWARE\\Merovane\\Pavorel", "EMailRegistered"));
  EXPECT_FALSE(
      store->DeleteValue(RegRoot::LocalMachine, "SOFTWARE\\Merovane\\Pavorel", "EMailRegistered"));
  EXPECT_TRUE(store->KeyExists(RegRoot::LocalMachine, "SOFTWARE\\Merovane\\Pavorel"));
}

TEST_P(RegistryContract, DeletingAKeyRemovesItsSubtreeButNotASiblingWithTheSamePrefix) {
  store->SetValue(RegRoot::CurrentUser, "App\\Sub\\Deep", "v", Text("1"));
  store->SetValue(RegRoot::CurrentUser, "App", "v", Text("2"));
  store->SetValue(RegRoot::CurrentUser, "App2", "v", Text("3"));
  store->SetValue(RegRoot::LocalMachine, "App", "v", Text("4"));
  EXPECT_TRUE(store->DeleteKey(RegRoot::CurrentUser, "APP"));
  EXPECT_FALSE(store->KeyExists(RegRoot::CurrentUser, "App"));
  EXPECT_FALSE(store->KeyExists(RegRoot::CurrentUser, "App\\Sub\\Deep"));
  EXPECT_FALSE(store->QueryValue(RegRoot::CurrentUser, "App\\Sub\\Deep", "v"));
  EXPECT_TRUE(store->QueryValue(RegRoot::CurrentUser, "App2", "v"));
  EXPECT_TRUE(store->QueryValue(RegRoot::LocalMachine, "App", "v"));
  EXPECT_FALSE(store->DeleteKey(RegRoot::CurrentUser, "App"));
  // Re-created, the key holds nothing of the old one.
  store->CreateKey(RegRoot::CurrentUser, "App\\Sub");
  EXPECT_TRUE(store->ValueNames(RegRoot::CurrentUser, "App").empty());
  EXPECT_TRUE(store->SubKeyNames(RegRoot::CurrentUser, "App\\Sub").empty());
}

TEST_P(RegistryContract, NamesThatLookLikeSqlAreJustNames) {
  const std::string key = "K'; DROP TABLE reg_values; --\\%_";
  const std::string name = "it's \"quoted\" 50% _x_";
  ASSERT_TRUE(store->SetValue(RegRoot::CurrentUser, key, name, Text("v")));
  store->SetValue(RegRoot::CurrentUser, "Kx\\ab", "other", Text("w"));
  EXPECT_TRUE(store->QueryValue(RegRoot::CurrentUser, key, name));
  EXPECT_EQ(store->ValueNames(RegRoot::CurrentUser, key), std::vector<std::string>{name});
  // "%" and "_" in a key must not match other keys when a subtree is deleted.
  EXPECT_TRUE(store->DeleteKey(RegRoot::CurrentUser, "K'; DROP TABLE reg_values; --"));
  EXPECT_TRUE(store->QueryValue(RegRoot::CurrentUser, "Kx\\ab", "other"));
}

INSTANTIATE_TEST_SUITE_P(Stores, RegistryContract,
                         ::testing::Values(StoreKind{"OnDisk", true}, StoreKind{"InMemory", false}),
                         [](const auto& info) { return info.param.name; });

// ---- the store on disk ------------------------------------------------------------------

TEST(SqliteRegistryFile, ValuesSurviveReopeningAndASecondCopySeesThemAtOnce) {
  TempFolder folder;
  std::string path = folder.File("settings.db");
  SqliteRegistry first(path);
  SqliteRegistry second(path);
  ASSERT_TRUE(
      first.SetValue(RegRoot::LocalMachine, "SOFTWARE\\Merovane\\Pavorel", "Snap", Text("Yes")));
  EXPECT_TRUE(second.QueryValue(RegRoot::LocalMachine, "SOFTWARE\\Merovane\\Pavorel", "Snap"));
  {
    SqliteRegistry reopened(path, SqliteRegistry::OpenMode::ExistingOnly);
    ASSERT_TRUE(reopened.IsOpen());
    auto value = reopened.QueryValue(RegRoot::LocalMachine, "SOFTWARE\\Merovane\\Pavorel", "Snap");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->data, Text("Yes").data);
  }
}

TEST(SqliteRegistryFile, IsCreatedReadableByTheUserAlone) {
  TempFolder folder;
  std::string path = folder.File("settings.db");
  SqliteRegistry store(path);
  ASSERT_TRUE(store.SetValue(RegRoot::CurrentUser, "K", "v", Text("x")));
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(SqliteRegistryFile, AStoreThatCannotBeOpenedFailsEveryCallAndChangesNothing) {
  TempFolder folder;
  const std::string garbage(4096, 'x');
  struct Case {
    const char* what;
    std::string path;
    SqliteRegistry::OpenMode mode;
  };
  const std::vector<Case> cases = {
      {"not a database", folder.Write("junk.db", garbage),
       SqliteRegistry::OpenMode::CreateIfMissing},
      {"missing folder", folder.File("no/such/folder/settings.db"),
       SqliteRegistry::OpenMode::CreateIfMissing},
      {"missing file, not to be created", folder.File("absent.db"),
       SqliteRegistry::OpenMode::ExistingOnly},
      {"empty path", "", SqliteRegistry::OpenMode::CreateIfMissing},
  };
  for (const auto& c : cases) {
    SqliteRegistry store(c.path, c.mode);
    EXPECT_FALSE(store.IsOpen()) << c.what;
    EXPECT_FALSE(store.KeyExists(RegRoot::CurrentUser, "")) << c.what;
    EXPECT_FALSE(store.CreateKey(RegRoot::CurrentUser, "K")) << c.what;
    EXPECT_FALSE(store.SetValue(RegRoot::CurrentUser, "K", "v", Text("x"))) << c.what;
    EXPECT_FALSE(store.QueryValue(RegRoot::CurrentUser, "K", "v")) << c.what;
    EXPECT_FALSE(store.DeleteValue(RegRoot::CurrentUser, "K", "v")) << c.what;
    EXPECT_FALSE(store.DeleteKey(RegRoot::CurrentUser, "K")) << c.what;
    EXPECT_TRUE(store.ValueNames(RegRoot::CurrentUser, "K").empty()) << c.what;
    EXPECT_TRUE(store.SubKeyNames(RegRoot::CurrentUser, "").empty()) << c.what;
  }
  EXPECT_EQ(folder.Read("junk.db"), garbage);
  EXPECT_FALSE(std::filesystem::exists(folder.File("absent.db")));
}

TEST(SqliteRegistryFile, AWriteBlockedByAnotherCopyFailsAfterAWaitWhileReadsGoOn) {
  TempFolder folder;
  std::string path = folder.File("settings.db");
  SqliteRegistry store(path);
  ASSERT_TRUE(store.SetValue(RegRoot::CurrentUser, "K", "v", Text("old")));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(other, "BEGIN IMMEDIATE; DELETE FROM reg_values;", nullptr, nullptr, nullptr),
      SQLITE_OK);
  EXPECT_FALSE(store.SetValue(RegRoot::CurrentUser, "K", "v", Text("new")));
  auto during = store.QueryValue(RegRoot::CurrentUser, "K", "v");
  ASSERT_TRUE(during);
  EXPECT_EQ(during->data, Text("old").data);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(store.SetValue(RegRoot::CurrentUser, "K", "v", Text("new")));
}

TEST(SqliteRegistryFile, TheDefaultPathIsInTheXdgConfigurationFolderMadePrivate) {
  TempFolder folder;
  {
    test::ScopedEnvironment config("XDG_CONFIG_HOME", folder.File("config").c_str());
    EXPECT_EQ(DefaultSettingsStorePath(), folder.File("config/pavorel/settings.db"));
    struct stat info {};
    ASSERT_EQ(stat(folder.File("config/pavorel").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
  }
  {
    test::ScopedEnvironment relative("XDG_CONFIG_HOME", "relative/config");
    test::ScopedEnvironment home("HOME", folder.Path().c_str());
    EXPECT_EQ(DefaultSettingsStorePath(), folder.File(".config/pavorel/settings.db"));
  }
}

}  // namespace
}  // namespace pav::platform
