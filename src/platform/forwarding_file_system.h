#pragma once
// A file system that passes every call on to another one. Tests derive from it and
// override one call to count it or to make it fail.

#include "platform/platform.h"

namespace pav::platform {

class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}

  std::optional<FileStamp> Stamp(const std::string& path) override { return inner_.Stamp(path); }
  std::optional<Bytes> ReadFile(const std::string& path) override { return inner_.ReadFile(path); }
  bool WriteFile(const std::string& path, const Bytes& bytes) override {
    return inner_.WriteFile(path, bytes);
  }
  bool ReplaceFileAtomically(const std::string& path, const Bytes& bytes) override {
    return inner_.ReplaceFileAtomically(path, bytes);
  }
  bool AppendFile(const std::string& path, const Bytes& bytes) override {
    return inner_.AppendFile(path, bytes);
  }
  bool CanOpenForReading(const std::string& path) override {
    return inner_.CanOpenForReading(path);
  }
  bool IsDirectory(const std::string& path) override { return inner_.IsDirectory(path); }
  bool DeleteFile(const std::string& path) override { return inner_.DeleteFile(path); }
  bool CreateDirectory(const std::string& path) override { return inner_.CreateDirectory(path); }
  bool RemoveDirectory(const std::string& path) override { return inner_.RemoveDirectory(path); }
  bool ClearAttributes(const std::string& path) override { return inner_.ClearAttributes(path); }
  std::string CurrentDirectory() override { return inner_.CurrentDirectory(); }
  std::vector<std::string> ListFiles(const std::string& folder) override {
    return inner_.ListFiles(folder);
  }

 protected:
  FileSystem& inner_;
};

}  // namespace pav::platform
