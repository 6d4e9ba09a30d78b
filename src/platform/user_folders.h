#pragma once
// The user's own folders on Linux: home, the XDG configuration folder and the program's
// private folders inside it.

#include <string>

namespace pav::platform {

// $HOME, else the password database's home folder; empty when neither is known.
std::string HomeFolder();
// $XDG_CONFIG_HOME when it is an absolute path, else HomeFolder() + "/.config"; empty
// when neither is known. No trailing "/".
std::string XdgConfigFolder();
// The program's configuration folder, "<XdgConfigFolder>/pavorel/", created (mode 0700)
// when missing; empty when it cannot be made.
std::string ProgramConfigFolder();
// The program's cache folder, "<$XDG_CACHE_HOME or ~/.cache>/pavorel/", created (mode
// 0700) when missing; empty when it cannot be made or is not this user's alone.
std::string ProgramCacheFolder();
// Creates path (and missing parents) with mode 0700 where it is missing; true when path
// is then a folder.
bool MakePrivateFolder(const std::string& path);
// True when path is a real folder (not a link) owned by this user that no one else may
// read, write or enter.
bool IsPrivateFolder(const std::string& path);

}  // namespace pav::platform
