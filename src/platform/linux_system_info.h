#pragma once
// The system facts on Linux, in the shapes the Windows calls give them.

#include <string>

#include "platform/platform.h"

namespace pav::platform {

class LinuxSystemInfo : public SystemInfo {
 public:
  LinuxSystemInfo() = default;
  ~LinuxSystemInfo() override;  // removes its private temporary folder when it is empty
  LinuxSystemInfo(const LinuxSystemInfo&) = delete;
  LinuxSystemInfo& operator=(const LinuxSystemInfo&) = delete;

  // Platform id 0 and a major version of at least 4, so that OsKind is 0.
  OsVersion Version() override;
  // The program's configuration folder, "~/.config/pavorel/": it holds "SYSTEM.INI".
  std::string WindowsDirectory() override;
  // A private folder of this user (mode 0700, owned, checked), with a trailing "/".
  std::string TempPath() override;
  // A copy that plays beside others of the same user (a screen-saver daemon's hacks, one
  // per monitor) takes a fresh folder of its own, so one ending does not remove the help
  // pages the others show. Called before the first TempPath.
  void UseOwnTempFolder() { ownTempFolder_ = true; }
  // Linux paths have no short form: the path itself when the file exists, else empty.
  std::string ShortPathName(const std::string& path) override;
  void SetNormalPriority() override;
  std::string ProgramFolder() override;    // the folder of /proc/self/exe, no trailing "/"
  std::string ProgramFileName() override;  // its file name without extension
  std::string ProgramFilePath() override;  // /proc/self/exe resolved
  // XDG_DOCUMENTS_DIR from "user-dirs.dirs" in the configuration folder; empty when unset.
  std::string DocumentsFolder() override;
  std::string CacheFolder() override;  // ProgramCacheFolder()
  std::string WebPageClass() override;
  std::string WebPageOpenCommand() override;
  std::int64_t ProgramResidentBytes() override;
  std::int64_t MachineMemoryBytes() override;

 private:
  std::string tempPath_;
  bool madeTempFolder_ = false;
  bool ownTempFolder_ = false;
};

// The resident memory of a process (VmRSS of its /proc status); 0 when unknown.
std::int64_t ProcessResidentBytes(std::int64_t pid);

// The documents folder named in the text of a "user-dirs.dirs" file, "$HOME" expanded
// with home; empty when the file does not name one.
std::string DocumentsFolderFromUserDirs(const std::string& text, const std::string& home);

}  // namespace pav::platform
