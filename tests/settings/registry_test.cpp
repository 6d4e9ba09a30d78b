#include "settings/registry.h"

#include <gtest/gtest.h>

#include "document/conversions.h"
#include "platform/sqlite_registry.h"

namespace pav::settings {
namespace {

using platform::RegValue;

// Forwards to a store and counts the calls, so a test can tell that nothing reached it.
struct CountingRegistry : platform::Registry {
  explicit CountingRegistry(platform::Registry& inner) : inner(inner) {}
  bool KeyExists(RegRoot r, const std::string& p) override {
    return ++calls, inner.KeyExists(r, p);
  }
  bool CreateKey(RegRoot r, const std::string& p) override {
    return ++calls, inner.CreateKey(r, p);
  }
  std::optional<RegValue> QueryValue(RegRoot r, const std::string& p,
                                     const std::string& n) override {
    return ++calls, inner.QueryValue(r, p, n);
  }
  bool SetValue(RegRoot r, const std::string& p, const std::string& n, const RegValue& v) override {
    return ++calls, inner.SetValue(r, p, n, v);
  }
  bool DeleteValue(RegRoot r, const std::string& p, const std::string& n) override {
    return ++calls, inner.DeleteValue(r, p, n);
  }
  bool DeleteKey(RegRoot r, const std::string& p) override {
    return ++calls, inner.DeleteKey(r, p);
  }
  std::vector<std::string> ValueNames(RegRoot r, const std::string& p) override {
    return ++calls, inner.ValueNames(r, p);
  }
  std::vector<std::string> SubKeyNames(RegRoot r, const std::string& p) override {
    return ++calls, inner.SubKeyNames(r, p);
  }
  platform::Registry& inner;
  int calls = 0;
};

class RegistryLayer : public ::testing::Test {
 protected:
  RegistryLayer() { platform.registry = &counting; }

  void Store(const std::string& name, RegType type, const Bytes& data) {
    ASSERT_TRUE(store.SetValue(RegRoot::CurrentUser, kKey, name, {type, data}));
  }
  Bytes Stored(const std::string& name) {
    auto value = store.QueryValue(RegRoot::CurrentUser, kKey, name);
    return value ? value->data : Bytes{};
  }

  static constexpr const char* kKey = "Control Panel\\Desktop";
  platform::SqliteRegistry store{":memory:"};
  CountingRegistry counting{store};
  platform::Platform platform;
};

Bytes Of(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

TEST_F(RegistryLayer, EachValueTypeReadsInItsTextForm) {
  struct Case {
    const char* name;
    RegType type;
    Bytes data;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"ScreenSaveActive", RegType::Sz, Of(std::string("0\0", 2)), "0"},
      {"NoTerminator", RegType::Sz, Of("abc"), "abc"},
      {"InnerNul", RegType::Sz, Of(std::string("a\0b\0", 4)), std::string("a\0b", 3)},
      {"Blob", RegType::Binary, {0x01, 0xAB, 0x00, 0xF0}, "&h01AB00F0"},
      {"EmptyBlob", RegType::Binary, {}, "&h"},
      {"Dword", RegType::Dword, {0x2C, 0x01, 0x00, 0x00}, "&h0000012C"},
      {"Expand", RegType::ExpandSz, Of(std::string("%HOME%\0tail", 11)), "%HOME%"},
      {"", RegType::Sz, Of(std::string("default\0", 8)), "default"},
      {"Full", RegType::Sz, Bytes(1024, 'x'), std::string(1024, 'x')},
      {"TooLong", RegType::Sz, Bytes(1025, 'x'), ""},
  };
  for (const auto& c : cases) Store(c.name, c.type, c.data);
  for (const auto& c : cases) {
    EXPECT_EQ(RegistryGetValue(platform, RegRoot::CurrentUser, kKey, c.name), c.text) << c.name;
  }
  // The text forms are what the conversions read.
  EXPECT_EQ(
      document::ParseInt32(RegistryGetValue(platform, RegRoot::CurrentUser, kKey, "Dword"), 0),
      300);
  EXPECT_FALSE(document::ParseBool(
      RegistryGetValue(platform, RegRoot::CurrentUser, kKey, "ScreenSaveActive"), true));
  EXPECT_EQ(RegistryGetValue(platform, RegRoot::CurrentUser, kKey, "Missing"), "");
  EXPECT_EQ(RegistryGetValue(platform, RegRoot::CurrentUser, "No\\Such\\Key", "Dword"), "");
}

TEST_F(RegistryLayer, WrittenTextBecomesTheTypesData) {
  struct Case {
    const char* name;
    std::string text;
    RegType type;
    Bytes data;
  };
  const std::vector<Case> cases = {
      {"Text", "Yes", RegType::Sz, Of(std::string("Yes\0", 4))},
      {"Hex", "01 ab,C0", RegType::Binary, {0x01, 0xAB, 0xC0}},
      {"OddHex", "ABC", RegType::Binary, {0xAB, 0x0C}},
      {"HexWord", "&h0000012C", RegType::Dword, {0x2C, 0x01, 0x00, 0x00}},
      {"DecimalWord", "300", RegType::Dword, {0x2C, 0x01, 0x00, 0x00}},
      {"NegativeWord", "-1", RegType::Dword, {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(RegistrySetValue(platform, RegRoot::CurrentUser, kKey, c.name, c.text, c.type))
        << c.name;
    EXPECT_EQ(Stored(c.name), c.data) << c.name;
  }
}

TEST_F(RegistryLayer, ABinaryValueReadBackWithoutItsPrefixWritesTheSameBytes) {
  const Bytes blob{0x00, 0x7F, 0x80, 0xFF, 0x10};
  Store("NTPassword", RegType::Binary, blob);
  std::string text = RegistryGetValue(platform, RegRoot::CurrentUser, kKey, "NTPassword");
  ASSERT_EQ(text.substr(0, 2), "&h");
  ASSERT_TRUE(RegistrySetValue(platform, RegRoot::CurrentUser, kKey, "Copy", text.substr(2),
                               RegType::Binary));
  EXPECT_EQ(Stored("Copy"), blob);
}

TEST_F(RegistryLayer, EmptyDataDeletesTheValueAndReportsWhetherOneWasThere) {
  Store("EMailRegistered", RegType::Sz, Of(std::string("Yes\0", 4)));
  EXPECT_TRUE(
      RegistrySetValue(platform, RegRoot::CurrentUser, kKey, "EMailRegistered", "", RegType::Sz));
  EXPECT_FALSE(store.QueryValue(RegRoot::CurrentUser, kKey, "EMailRegistered"));
  EXPECT_FALSE(
      RegistrySetValue(platform, RegRoot::CurrentUser, kKey, "EMailRegistered", "", RegType::Sz));
  EXPECT_FALSE(
      RegistrySetValue(platform, RegRoot::CurrentUser, kKey, "Blob", " , ", RegType::Binary));
}

TEST_F(RegistryLayer, TextNotOfTheTypesFormWritesNothing) {
  for (auto [text, type] : {std::pair{"12G4", RegType::Binary}, std::pair{"3OO", RegType::Dword},
                            std::pair{"&h100000000", RegType::Dword}}) {
    EXPECT_FALSE(RegistrySetValue(platform, RegRoot::CurrentUser, "New\\Key", "v", text, type))
        << text;
  }
  EXPECT_FALSE(store.KeyExists(RegRoot::CurrentUser, "New"));
}

TEST_F(RegistryLayer, KeysAreCreatedWithTheirParentsAndFoundInAnyCase) {
  EXPECT_FALSE(RegistryKeyExists(platform, RegRoot::LocalMachine, "SOFTWARE\\Merovane\\Pavorel"));
  EXPECT_TRUE(RegistryCreateKey(platform, RegRoot::LocalMachine, "SOFTWARE\\Merovane\\Pavorel"));
  EXPECT_TRUE(RegistryKeyExists(platform, RegRoot::LocalMachine, "software\\merovane"));
  EXPECT_TRUE(RegistrySetValue(platform, RegRoot::LocalMachine, "Software\\New\\Key", "v", "1",
                               RegType::Sz));
  EXPECT_TRUE(RegistryKeyExists(platform, RegRoot::LocalMachine, "SOFTWARE\\NEW\\KEY"));
}

TEST_F(RegistryLayer, ABadRootOrAnEmptyPathFailsWithoutTouchingTheStore) {
  const std::vector<std::pair<RegRoot, std::string>> targets = {
      {RegRoot::PerformanceData, "SOFTWARE\\Merovane\\Pavorel"},
      {static_cast<RegRoot>(0x80000007u), "SOFTWARE"},
      {static_cast<RegRoot>(0u), "SOFTWARE"},
      {RegRoot::CurrentUser, ""},
  };
  for (const auto& [root, path] : targets) {
    EXPECT_FALSE(IsValidRegistryTarget(root, path));
    EXPECT_FALSE(RegistryKeyExists(platform, root, path));
    EXPECT_FALSE(RegistryCreateKey(platform, root, path));
    EXPECT_EQ(RegistryGetValue(platform, root, path, "v"), "");
    EXPECT_FALSE(RegistrySetValue(platform, root, path, "v", "x", RegType::Sz));
  }
  EXPECT_EQ(counting.calls, 0);
  for (RegRoot root : {RegRoot::ClassesRoot, RegRoot::CurrentUser, RegRoot::LocalMachine,
                       RegRoot::Users, RegRoot::CurrentConfig, RegRoot::DynData}) {
    EXPECT_TRUE(IsValidRegistryTarget(root, "K"));
  }
}

}  // namespace
}  // namespace pav::settings
