#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace pav::platform {
namespace {

// Closes a descriptor when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do fd = ::open(path, flags | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

bool WriteAll(int fd, const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteWithFlags(const std::optional<std::string>& native, const Bytes& bytes, int flags) {
  if (!native) return false;
  Fd fd(OpenRetrying(native->c_str(), O_WRONLY | O_CREAT | flags, 0666));
  if (fd.get() < 0) return false;
  bool written = WriteAll(fd.get(), bytes);
  return fd.Close() && written;
}

std::string FolderOf(const std::string& native) {
  std::size_t slash = native.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : native.substr(0, slash);
}

// The umask without changing it (changing it would race with other threads).
mode_t CurrentUmask() {
  FILE* status = std::fopen("/proc/self/status", "re");
  mode_t mask = 022;
  if (status == nullptr) return mask;
  char line[256];
  while (std::fgets(line, sizeof line, status) != nullptr) {
    unsigned value = 0;
    if (std::sscanf(line, "Umask: %o", &value) == 1) {
      mask = static_cast<mode_t>(value);
      break;
    }
  }
  std::fclose(status);
  return mask;
}

// The file a replacement should take the place of: the target of a symbolic link.
std::string ReplacementTarget(const std::string& native) {
  struct stat st;
  if (::lstat(native.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return native;
  char resolved[PATH_MAX];
  return ::realpath(native.c_str(), resolved) != nullptr ? std::string(resolved) : native;
}

bool SyncFolder(const std::string& folder) {
  Fd fd(OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY));
  return fd.get() >= 0 && ::fsync(fd.get()) == 0;
}

std::int64_t Nanoseconds(const struct timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace

std::optional<std::string> PosixFileSystem::NativePath(const std::string& path) const {
  if (path.empty() || path.starts_with("\\\\")) return std::nullopt;
  std::string native = path;
  bool drive = path.size() >= 2 && path[1] == ':' &&
               ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  if (drive) {
    if (drivesRoot_.empty()) return std::nullopt;
    char letter = static_cast<char>(path[0] & ~0x20);
    std::string rest = path.substr(2);
    if (!rest.empty() && rest[0] != '\\' && rest[0] != '/') rest = "/" + rest;
    native = drivesRoot_ + "/" + letter + rest;
  }
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return native;
}

std::optional<FileStamp> PosixFileSystem::Stamp(const std::string& path) {
  auto native = NativePath(path);
  struct stat st;
  if (!native || ::stat(native->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                   static_cast<std::uint64_t>(st.st_size), Nanoseconds(st.st_mtim),
                   Nanoseconds(st.st_ctim)};
}

std::optional<Bytes> PosixFileSystem::ReadFile(const std::string& path) {
  auto native = NativePath(path);
  if (!native) return std::nullopt;
  Fd fd(OpenRetrying(native->c_str(), O_RDONLY));
  struct stat st;
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
  Bytes bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  unsigned char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return bytes;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
}

bool PosixFileSystem::WriteFile(const std::string& path, const Bytes& bytes) {
  return WriteWithFlags(NativePath(path), bytes, O_TRUNC);
}

bool PosixFileSystem::AppendFile(const std::string& path, const Bytes& bytes) {
  return WriteWithFlags(NativePath(path), bytes, O_APPEND);
}

bool PosixFileSystem::ReplaceFileAtomically(const std::string& path, const Bytes& bytes) {
  auto native = NativePath(path);
  if (!native) return false;
  std::string target = ReplacementTarget(*native);
  std::string folder = FolderOf(target);
  struct stat old;
  bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) return false;
  mode_t mode = exists ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());

  std::string temp = folder + "/.pavorel-XXXXXX";
  Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) return false;
  bool ok = WriteAll(fd.get(), bytes) && ::fchmod(fd.get(), mode) == 0 && ::fsync(fd.get()) == 0;
  ok = fd.Close() && ok;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(folder);  // the rename is done; a failing folder sync cannot undo it
  return true;
}

bool PosixFileSystem::CanOpenForReading(const std::string& path) {
  auto native = NativePath(path);
  if (!native) return false;
  Fd fd(OpenRetrying(native->c_str(), O_RDONLY));
  struct stat st;
  return fd.get() >= 0 && ::fstat(fd.get(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool PosixFileSystem::IsDirectory(const std::string& path) {
  auto native = NativePath(path);
  struct stat st;
  return native && ::stat(native->c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         ::access(native->c_str(), X_OK) == 0;
}

bool PosixFileSystem::DeleteFile(const std::string& path) {
  auto native = NativePath(path);
  struct stat st;
  if (!native || ::lstat(native->c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return ::unlink(native->c_str()) == 0;
}

bool PosixFileSystem::CreateDirectory(const std::string& path) {
  auto native = NativePath(path);
  return native && ::mkdir(native->c_str(), 0777) == 0;
}

bool PosixFileSystem::RemoveDirectory(const std::string& path) {
  auto native = NativePath(path);
  return native && ::rmdir(native->c_str()) == 0;
}

bool PosixFileSystem::ClearAttributes(const std::string& path) {
  auto native = NativePath(path);
  struct stat st;
  if (!native || ::stat(native->c_str(), &st) != 0) return false;
  if (st.st_mode & S_IWUSR) return true;
  return ::chmod(native->c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

std::string PosixFileSystem::CurrentDirectory() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

}  // namespace pav::platform
