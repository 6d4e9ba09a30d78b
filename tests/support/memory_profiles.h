#pragma once
// Profile (INI) files in memory: the settings store's first place, for tests that need no
// INI engine behind it.

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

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
  std::vector<std::pair<std::string, std::string>> ReadSection(const std::string& section,
                                                               const std::string& file) override {
    std::vector<std::pair<std::string, std::string>> found;
    for (const auto& [where, value] : keys) {
      if (std::get<0>(where) == file && std::get<1>(where) == section)
        found.emplace_back(std::get<2>(where), value);
    }
    return found;
  }
  std::vector<std::string> ReadSectionNames(const std::string& file) override {
    std::vector<std::string> names;
    for (const auto& [where, value] : keys) {
      if (std::get<0>(where) == file && (names.empty() || names.back() != std::get<1>(where)))
        names.push_back(std::get<1>(where));
    }
    return names;
  }
  void Flush(const std::string&) override {}
  std::map<std::tuple<std::string, std::string, std::string>, std::string> keys;
};

}  // namespace pav::testing_support
