#pragma once
// What the help tests share: the real file system in a fresh temporary folder, one that
// refuses to write chosen files, and resources answered from a map.

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/forwarding_file_system.h"
#include "platform/posix_file_system.h"
#include "support/temp_folder.h"

namespace pav::help::testing {

class RefusingFileSystem : public platform::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  std::set<std::string> refused;
  bool WriteFile(const std::string& path, const Bytes& bytes) override {
    std::string plain = path;  // "\" separates folders on Linux too
    std::replace(plain.begin(), plain.end(), '\\', '/');
    return refused.count(plain) ? false : inner_.WriteFile(path, bytes);
  }
};

class MapResources : public platform::Resources {
 public:
  std::map<std::pair<int, std::string>, Bytes> items;
  std::optional<Bytes> Load(int number, const std::string& type) override {
    auto it = items.find({number, type});
    if (it == items.end()) return std::nullopt;
    return it->second;
  }
};

inline Bytes B(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

// The files of a folder (names only), empty when it does not exist.
inline std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

}  // namespace pav::help::testing
