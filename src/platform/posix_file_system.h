#pragma once
// The file system on real folders, through the POSIX calls.
//
// Paths: "\" counts as a folder separator as "/" does (the program builds paths such as
// folder + "\index.html"). A path that starts with "\\" names a network share, which
// Linux cannot reach: every call on it fails. A path with a drive ("C:\x") is mapped
// below drivesRoot (drivesRoot/C/x) when one is given, and fails otherwise, so that a
// Windows path never lands in whatever folder happens to be current.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace pav::platform {

// Only regular files are read or written: a FIFO, a device or a folder is refused at once
// (it is never opened in a way that could block), and a file above the size limit is not
// read.
class PosixFileSystem : public FileSystem {
 public:
  static constexpr std::uint64_t kDefaultMaxFileSize = std::uint64_t{1} << 30;

  explicit PosixFileSystem(std::string drivesRoot = "",
                           std::uint64_t maxFileSize = kDefaultMaxFileSize)
      : drivesRoot_(std::move(drivesRoot)), maxFileSize_(maxFileSize) {}

  // The path the system calls see; none for a path this file system cannot reach.
  std::optional<std::string> NativePath(const std::string& path) const;

  enum class FileUse { Read, Replace };
  // Why the file cannot be used so, in the system's words ("No such file or directory",
  // "Permission denied", "not a regular file", ...); empty when it can. Replace also
  // needs a mode granting write permission (see ReplaceFileAtomically) and a writable
  // folder.
  std::string Problem(const std::string& path, FileUse use) const;
  // Whether anything (a file, a folder, a FIFO, a dangling link) has this name.
  bool Exists(const std::string& path) const;

  std::optional<FileStamp> Stamp(const std::string& path) override;
  std::optional<Bytes> ReadFile(const std::string& path) override;
  bool WriteFile(const std::string& path, const Bytes& bytes) override;
  // A temporary file in the same folder (".NAME.pavorel-XXXXXX", locked while it is being
  // written), written, synced and renamed over the file; the folder is synced too. The
  // file keeps its mode and owner (a new one gets 0666 less the umask); when the path is
  // a symbolic link its target is replaced. Refused: a file whose mode grants nobody
  // write permission (the read-only attribute: ClearAttributes first to save over it),
  // whatever the user's rights. A file that is removed while it is written is not brought
  // back. Temporary files left by a killed writer of the same file are removed first.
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
  std::vector<std::string> ListFiles(const std::string& folder) override;

 private:
  std::string drivesRoot_;
  std::uint64_t maxFileSize_;
};

}  // namespace pav::platform
