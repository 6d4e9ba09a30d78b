#pragma once
// A file system held in memory, behind the same interface as the real one: the fuzzers
// feed the parsers from it (thousands of inputs a second instead of hundreds through disk
// and fsync), and a test may use it where the disk adds nothing. Paths are taken as given
// ("\" and "/" alike); folders exist once made; every write gives the file a new stamp.

#include <map>
#include <set>
#include <string>

#include "platform/platform.h"

namespace pav::platform {

class MemoryFileSystem : public FileSystem {
 public:
  std::optional<FileStamp> Stamp(const std::string& path) override;
  std::optional<Bytes> ReadFile(const std::string& path) override;
  bool WriteFile(const std::string& path, const Bytes& bytes) override;
  bool ReplaceFileAtomically(const std::string& path, const Bytes& bytes) override;
  bool AppendFile(const std::string& path, const Bytes& bytes) override;
  bool CanOpenForReading(const std::string& path) override;
  bool IsDirectory(const std::string& path) override;
  bool DeleteFile(const std::string& path) override;
  bool CreateDirectory(const std::string& path) override;
  bool RemoveDirectory(const std::string& path) override;
  bool ClearAttributes(const std::string& path) override;
  std::string CurrentDirectory() override { return "/"; }
  std::vector<std::string> ListFiles(const std::string& folder) override;

 private:
  struct File {
    Bytes bytes;
    std::uint64_t version = 0;
  };
  static std::string Key(const std::string& path);
  bool FolderOfExists(const std::string& key) const;
  bool Put(const std::string& path, Bytes bytes);

  std::map<std::string, File> files_;
  std::set<std::string> folders_{"/", ""};
  std::uint64_t versions_ = 0;
};

}  // namespace pav::platform
