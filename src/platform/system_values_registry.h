#pragma once
// A registry that answers the values Windows supplies itself from their Linux
// counterparts and hands everything else to the store it wraps: the documents folder
// ("Personal" under the user's shell folders) and the web-page association (".htm",
// ".html" and the class's "shell\open\command"). Where Linux gives no value, the store's
// own answers.

#include "platform/platform.h"

namespace pav::platform {

class SystemValuesRegistry : public Registry {
 public:
  SystemValuesRegistry(Registry& store, SystemInfo& system) : store_(store), system_(system) {}

  bool KeyExists(RegRoot root, const std::string& path) override;
  bool CreateKey(RegRoot root, const std::string& path) override;
  std::optional<RegValue> QueryValue(RegRoot root, const std::string& path,
                                     const std::string& name) override;
  bool SetValue(RegRoot root, const std::string& path, const std::string& name,
                const RegValue& value) override;
  bool DeleteValue(RegRoot root, const std::string& path, const std::string& name) override;
  bool DeleteKey(RegRoot root, const std::string& path) override;
  std::vector<std::string> ValueNames(RegRoot root, const std::string& path) override;
  std::vector<std::string> SubKeyNames(RegRoot root, const std::string& path) override;

 private:
  struct SystemValue {
    std::string name;
    std::string text;
  };
  // The system values of the key, only those Linux knows.
  std::vector<SystemValue> SystemValuesOf(RegRoot root, const std::string& path);

  Registry& store_;
  SystemInfo& system_;
};

}  // namespace pav::platform
