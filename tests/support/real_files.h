#pragma once
// A fresh temporary folder per test and the real file system and INI engine over it, so
// document tests run against what the program itself uses.

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "document/paths.h"
#include "platform/ini_engine.h"
#include "platform/platform.h"
#include "platform/posix_file_system.h"

namespace pav::testing {

class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("pavorel-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string Path(const std::string& name) const { return (path_ / name).string(); }
  std::string Root() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

inline void WriteRawFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string ReadRawFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The real file system and INI engine, wired into a Platform. A test may point
// platform.files at a forwarding fake to inject a failure.
struct RealFiles {
  RealFiles() {
    platform.files = &files;
    platform.profiles = &ini;
  }
  RealFiles(const RealFiles&) = delete;
  RealFiles& operator=(const RealFiles&) = delete;

  document::FileAccess Access() { return {platform, shares}; }

  platform::PosixFileSystem files;
  platform::IniEngine ini{files};
  platform::Platform platform;
  document::ConnectedShares shares;
};

}  // namespace pav::testing
