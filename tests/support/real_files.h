#pragma once
// The real file system and INI engine wired into a Platform, so document tests run
// against what the program itself uses. A test may point platform.files at a forwarding
// fake to inject a failure.

#include "document/paths.h"
#include "platform/ini_engine.h"
#include "platform/platform.h"
#include "platform/posix_file_system.h"

namespace pav::test {

struct RealFiles {
  RealFiles() {
    platform.files = &files;
    platform.profiles = &ini;
  }
  RealFiles(const RealFiles&) = delete;
  RealFiles& operator=(const RealFiles&) = delete;

  document::FileAccess Access() { return {platform, shares}; }

  platform::PosixFileSystem disk;
  platform::IniEngine ini{disk};
  platform::CoherentFileSystem files{disk, ini};  // direct access that sees held INI writes
  platform::Platform platform;
  document::ConnectedShares shares;
};

}  // namespace pav::test
