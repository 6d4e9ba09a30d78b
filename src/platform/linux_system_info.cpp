#include "platform/linux_system_info.h"

#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/default_browser.h"
#include "platform/user_folders.h"

namespace pav::platform {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string ExecutablePath() {
  char buffer[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
  return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

// The value of a user-dirs.dirs line: double-quoted, backslash escapes allowed.
std::string QuotedValue(const std::string& text) {
  std::size_t open = text.find('"');
  if (open == std::string::npos) return {};
  std::string value;
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '"') return value;
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    value += text[i];
  }
  return {};  // no closing quote
}

// "$XDG_RUNTIME_DIR/pavorel/" when the runtime folder is there and private to this user.
std::string RuntimeTempFolder() {
  std::string runtime = Environment("XDG_RUNTIME_DIR");
  if (runtime.empty() || runtime.front() != '/' || !IsPrivateFolder(runtime)) return {};
  std::string folder = runtime + "/pavorel";
  mkdir(folder.c_str(), 0700);
  return IsPrivateFolder(folder) ? folder + "/" : std::string();
}

}  // namespace

LinuxSystemInfo::~LinuxSystemInfo() {
  if (madeTempFolder_) rmdir(tempPath_.c_str());
}

OsVersion LinuxSystemInfo::Version() {
  // Platform id 0 is neither Windows family; the major version only has to be modern.
  OsVersion version{4, 0};
  utsname names{};
  if (uname(&names) == 0) version.major = std::max(version.major, std::atoi(names.release));
  return version;
}

std::string LinuxSystemInfo::WindowsDirectory() {
  return ProgramConfigFolder();
}

std::string LinuxSystemInfo::TempPath() {
  if (!tempPath_.empty() && IsPrivateFolder(tempPath_)) return tempPath_;
  if (!ownTempFolder_) {
    tempPath_ = RuntimeTempFolder();
    if (!tempPath_.empty()) return tempPath_;
  }
  // Never a fixed name in a shared folder: mkdtemp makes a fresh one only this user owns.
  std::string base = Environment("TMPDIR");
  if (base.empty() || base.front() != '/') base = "/tmp";
  const std::string runtime = Environment("XDG_RUNTIME_DIR");
  if (ownTempFolder_ && !runtime.empty() && runtime.front() == '/' && IsPrivateFolder(runtime))
    base = runtime;
  std::string pattern = base + "/pavorel-XXXXXX";
  if (!mkdtemp(pattern.data()) || !IsPrivateFolder(pattern)) return {};
  tempPath_ = pattern + "/";
  madeTempFolder_ = true;
  return tempPath_;
}

std::string LinuxSystemInfo::ShortPathName(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 ? path : std::string();
}

// The scheduler's default is already the normal priority; nothing raised it.
void LinuxSystemInfo::SetNormalPriority() {}

std::string LinuxSystemInfo::ProgramFolder() {
  std::string path = ExecutablePath();
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string LinuxSystemInfo::ProgramFileName() {
  std::string path = ExecutablePath();
  std::string name = path.substr(path.rfind('/') + 1);
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string LinuxSystemInfo::ProgramFilePath() {
  return ExecutablePath();
}

// As "xdg-user-dir DOCUMENTS" answers: the user-dirs.dirs line, else the environment's
std::string LinuxSystemInfo::CacheFolder() {
  return ProgramCacheFolder();
}

// XDG_DOCUMENTS_DIR, else the home folder; never the process's current folder, where a
// default presentation would land wherever the program happened to be started.
std::string LinuxSystemInfo::DocumentsFolder() {
  const std::string home = HomeFolder();
  const std::string config = XdgConfigFolder();
  std::ifstream file(config.empty() ? std::string() : config + "/user-dirs.dirs");
  if (file) {
    std::stringstream text;
    text << file.rdbuf();
    const std::string folder = DocumentsFolderFromUserDirs(text.str(), home);
    if (!folder.empty()) return folder;
  }
  const std::string fromEnvironment = Environment("XDG_DOCUMENTS_DIR");
  if (!fromEnvironment.empty() && fromEnvironment.front() == '/') return fromEnvironment;
  return !home.empty() && home.front() == '/' ? home : std::string();
}

// Asked each time, as the registry would be: the user may change the default browser while
// the program runs.
std::string LinuxSystemInfo::WebPageClass() {
  return FindDefaultBrowser().desktopId;
}
std::string LinuxSystemInfo::WebPageOpenCommand() {
  return FindDefaultBrowser().openCommand;
}

std::int64_t LinuxSystemInfo::ProgramResidentBytes() {
  return ProcessResidentBytes(getpid());
}

std::int64_t LinuxSystemInfo::MachineMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long size = sysconf(_SC_PAGESIZE);
  return pages > 0 && size > 0 ? static_cast<std::int64_t>(pages) * size : 0;
}

std::int64_t ProcessResidentBytes(std::int64_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) != 0) continue;
    return std::atoll(line.c_str() + 6) * 1024;  // "VmRSS:   123456 kB"
  }
  return 0;
}

std::string DocumentsFolderFromUserDirs(const std::string& text, const std::string& home) {
  std::istringstream lines(text);
  std::string line, folder;
  const std::string key = "XDG_DOCUMENTS_DIR=";
  while (std::getline(lines, line)) {
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    folder = QuotedValue(line.substr(start + key.size()));  // the last line wins
  }
  if (folder == "$HOME" || folder.rfind("$HOME/", 0) == 0) {
    if (home.empty()) return {};
    folder = home + folder.substr(5);
  }
  return !folder.empty() && folder.front() == '/' ? folder : std::string();
}

}  // namespace pav::platform
