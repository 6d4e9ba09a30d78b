#pragma once
// The file system on real folders, through the POSIX calls.
//
// Paths: "\" counts as a folder separator as "/" does (the program builds paths such as
// folder + "\index.html"). A path that starts with "\\" names a network share, which
// Linux cannot reach: every call on it fails. A path with a drive ("C:\x") is mapped
// below drivesRoot (drivesRoot/C/x) when one is given, and fails otherwise, so that a
// Windows path never lands in whatever folder happens to be current.

#include <optional>
#include <string>

#include "platform/platform.h"

namespace pav::platform {

class PosixFileSystem : public FileSystem {
 public:
  explicit PosixFileSystem(std::string drivesRoot = "") : drivesRoot_(std::move(drivesRoot)) {}

  // The path the system calls see; none for a path this file system cannot reach.
  std::optional<std::string> NativePath(const std::string& path) const;

  std::optional<FileStamp> Stamp(const std::string& path) override;
  std::optional<Bytes> ReadFile(const std::string& path) override;
  bool WriteFile(const std::string& path, const Bytes& bytes) override;
  // A temporary file in the same folder, written, synced and renamed over the file; the
  // folder is synced too. The file keeps its permission bits (a new one gets 0666 less
  // the umask); when the path is a symbolic link its target is replaced.
  bool ReplaceFileAtomically(const std::string& path, const Bytes& bytes) override;
  bool AppendFile(const std::string& path, const Bytes& bytes) override;
  bool CanOpenForReading(const std::string& path) override;
  // A folder that the process may enter (the test for changing into it).
  bool IsDirectory(const std::string& path) override;
  bool DeleteFile(const std::string& path) override;
  bool CreateDirectory(const std::string& path) override;
  bool RemoveDirectory(const std::string& path) override;
  // Linux has no hidden or system attribute; read-only is the owner lacking write access.
  bool ClearAttributes(const std::string& path) override;
  std::string CurrentDirectory() override;

 private:
  std::string drivesRoot_;
};

}  // namespace pav::platform
