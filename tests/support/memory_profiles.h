#pragma once
// Profile (INI) files in memory: the settings store's first place, for tests that need no
// INI engine behind it.

#include <map>
#include <string>
#include <tuple>

#include "platform/platform.h"

namespace pav::testing_support {

class MemoryProfiles : public platform::ProfileFiles {
 public:
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& file) override {
    auto it = keys.find({file, section, key});
    return it == keys.end() ? "" : it->second;
  }
  bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                   const std::string& file) override {
    keys[{file, section, key}] = value;
    return true;
  }
  bool DeleteSection(const std::string&, const std::string&) override { return false; }
  void Flush(const std::string&) override {}
  std::map<std::tuple<std::string, std::string, std::string>, std::string> keys;
};

}  // namespace pav::testing_support
