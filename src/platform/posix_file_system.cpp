#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/posix_fd.h"

namespace pav::platform {
namespace {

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

// Opens a regular file only: O_NONBLOCK keeps a FIFO from blocking the open, and the
// descriptor is given back blocking once it is known to be a regular file.
int OpenRegular(const char* path, int flags, mode_t mode = 0) {
  int fd = OpenRetrying(path, flags | O_NONBLOCK | O_NOCTTY, mode);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

bool WriteWithFlags(const std::optional<std::string>& native, const Bytes& bytes, int flags) {
  if (!native) return false;
  Fd fd(OpenRegular(native->c_str(), O_WRONLY | O_CREAT | (flags & ~O_TRUNC), 0666));
  if (fd.get() < 0) return false;
  if ((flags & O_TRUNC) && ::ftruncate(fd.get(), 0) != 0) return false;
  bool written = WriteAll(fd.get(), bytes);
  return fd.Close() && written;
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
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

// The owner and group of the old file, kept by the new one. Refused (false) when this
// user may not give the file to them.
bool KeepOwner(int fd, const struct stat& old) {
  struct stat now;
  if (::fstat(fd, &now) != 0) return false;
  if (now.st_uid == old.st_uid && now.st_gid == old.st_gid) return true;
  return ::fchown(fd, old.st_uid, old.st_gid) == 0;
}

// Swaps two names atomically; falls back to a rename, after checking that the target is
// still there, where the file system cannot swap.
bool Exchange(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  struct stat st;
  return ::lstat(to.c_str(), &st) == 0 && ::rename(from.c_str(), to.c_str()) == 0;
}

// The prefix of every temporary file written for target: ".NAME.pavorel-".
std::string TemporaryPrefix(const std::string& target) {
  std::size_t slash = target.rfind('/');
  return "." + target.substr(slash == std::string::npos ? 0 : slash + 1) + ".pavorel-";
}

// A temporary file beside the target, locked for as long as it lives, removed when it
// ends unless disowned (renamed into place).
class TemporaryFile {
 public:
  static std::optional<TemporaryFile> Create(const std::string& folder, const std::string& target) {
    std::string pattern = folder + "/" + TemporaryPrefix(target) + "XXXXXX";
    for (int attempt = 0; attempt < 8; ++attempt) {
      std::string path = pattern;
      int fd = ::mkostemp(path.data(), O_CLOEXEC);
      if (fd < 0) return std::nullopt;
      // A cleaner may take the file between mkostemp and flock: then it is unlinked, and
      // another is made.
      struct stat st;
      if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) {
        return TemporaryFile(fd, std::move(path));
      }
      ::close(fd);
    }
    return std::nullopt;
  }
  TemporaryFile(TemporaryFile&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)),
        path_(std::move(other.path_)),
        owned_(std::exchange(other.owned_, false)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  TemporaryFile& operator=(TemporaryFile&&) = delete;
  ~TemporaryFile() {
    if (owned_) ::unlink(path_.c_str());
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock, after the unlink
  }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  void Disown() { owned_ = false; }

 private:
  TemporaryFile(int fd, std::string path) : fd_(fd), path_(std::move(path)), owned_(true) {}
  int fd_;
  std::string path_;
  bool owned_;
};

// Removes the temporary files of target that no live writer holds: a killed writer's lock
// went with it.
void RemoveLeftTemporaries(const std::string& folder, const std::string& target) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const std::string prefix = TemporaryPrefix(target);
  while (const struct dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (!name.starts_with(prefix) || name.size() != prefix.size() + 6) continue;
    Fd fd(::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat held, named;
    if (fd.get() < 0 || ::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode)) continue;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;  // a writer is at work
    if (::fstatat(::dirfd(dir), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_ino == held.st_ino && named.st_dev == held.st_dev) {
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
  }
  ::closedir(dir);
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
  return FileStamp{static_cast<std::uint64_t>(st.st_dev),
                   static_cast<std::uint64_t>(st.st_ino),
                   static_cast<std::uint64_t>(st.st_size),
                   Nanoseconds(st.st_mtim),
                   Nanoseconds(st.st_ctim),
                   static_cast<std::uint32_t>(st.st_mode & 07777)};
}

std::optional<Bytes> PosixFileSystem::ReadFile(const std::string& path) {
  auto native = NativePath(path);
  if (!native) return std::nullopt;
  Fd fd(OpenRegular(native->c_str(), O_RDONLY));
  struct stat st;
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) return std::nullopt;
  if (static_cast<std::uint64_t>(st.st_size) > maxFileSize_) return std::nullopt;
  // Read straight into the result; a file that grows meanwhile is read up to the limit.
  Bytes bytes(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t done = 0;
  for (;;) {
    if (done == bytes.size()) {
      if (bytes.size() > maxFileSize_) return std::nullopt;
      bytes.resize(std::min<std::uint64_t>(bytes.size() * 2, maxFileSize_ + 1));
    }
    ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (done > maxFileSize_) return std::nullopt;
  bytes.resize(done);
  return bytes;
}

std::string PosixFileSystem::Problem(const std::string& path, FileUse use) const {
  auto native = NativePath(path);
  if (!native) return "a path this system cannot reach";
  struct stat st;
  if (::stat(native->c_str(), &st) != 0) return std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return std::string(KindOf(st.st_mode)) + ", not a regular file";
  if (static_cast<std::uint64_t>(st.st_size) > maxFileSize_) {
    return "larger than the limit of " + std::to_string(maxFileSize_) + " bytes";
  }
  if (::access(native->c_str(), R_OK) != 0) return std::strerror(errno);
  if (use == FileUse::Read) return {};
  if ((st.st_mode & 0222) == 0) return "read-only (its mode grants no write permission)";
  if (::access(native->c_str(), W_OK) != 0) return std::strerror(errno);
  std::string folder = FolderOf(ReplacementTarget(*native));
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    return "its folder cannot be written (" + std::string(std::strerror(errno)) + ")";
  }
  return {};
}

bool PosixFileSystem::Exists(const std::string& path) const {
  auto native = NativePath(path);
  struct stat st;
  return native && ::lstat(native->c_str(), &st) == 0;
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
  if (exists && (!S_ISREG(old.st_mode) || (old.st_mode & 0222) == 0)) return false;
  mode_t mode = exists ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());

  RemoveLeftTemporaries(folder, target);
  std::optional<TemporaryFile> temp = TemporaryFile::Create(folder, target);
  if (!temp) return false;
  bool ok = WriteAll(temp->fd(), bytes) && ::fchmod(temp->fd(), mode) == 0 &&
            (!exists || KeepOwner(temp->fd(), old)) && ::fsync(temp->fd()) == 0;
  // An existing file is exchanged with the new one, so that a file removed meanwhile
  // stays removed; the old content is then under the temporary name and goes with it.
  ok = ok && (exists ? Exchange(temp->path(), target)
                     : ::rename(temp->path().c_str(), target.c_str()) == 0);
  if (!ok) return false;  // the temporary file goes when temp ends
  if (!exists) temp->Disown();
  SyncFolder(folder);  // the rename is done; a failing folder sync cannot undo it
  return true;
}

bool PosixFileSystem::CanOpenForReading(const std::string& path) {
  auto native = NativePath(path);
  if (!native) return false;
  Fd fd(OpenRegular(native->c_str(), O_RDONLY));
  return fd.get() >= 0;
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

std::vector<std::string> PosixFileSystem::ListFiles(const std::string& folder) {
  std::vector<std::string> names;
  auto native = NativePath(folder);
  if (!native) return names;
  Fd fd(::open(native->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) return names;
  DIR* dir = ::fdopendir(fd.get());
  if (!dir) return names;
  fd.release();  // the stream owns it now
  while (const dirent* entry = ::readdir(dir)) {
    struct stat st;
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode))
      names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  return names;
}

}  // namespace pav::platform
