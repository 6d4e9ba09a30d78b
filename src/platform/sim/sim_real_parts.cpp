#include "platform/sim/sim_real_parts.h"

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/forwarding_file_system.h"
#include "platform/ini_engine.h"
#include "platform/posix_file_system.h"
#include "platform/sqlite_registry.h"
#include "platform/system_values_registry.h"

namespace pav::platform::sim {

namespace {

// The real file system confined to the simulation's folder: a relative path is taken
// against its own current folder ("current" below the root), and a path that would leave
// the root is refused and written down, so that a scenario never reaches the test
// process's folder or anything outside its own.
class SimFileSystem : public ForwardingFileSystem {
 public:
  SimFileSystem(FileSystem& inner, std::string root)
      : ForwardingFileSystem(inner), root_(std::move(root)), current_(root_ + "current") {}

  std::string CurrentDirectory() override { return current_; }

  std::optional<FileStamp> Stamp(const std::string& path) override {
    auto inside = Inside(path);
    return inside ? inner_.Stamp(*inside) : std::nullopt;
  }
  std::optional<Bytes> ReadFile(const std::string& path) override {
    auto inside = Inside(path);
    return inside ? inner_.ReadFile(*inside) : std::nullopt;
  }
  bool WriteFile(const std::string& path, const Bytes& bytes) override {
    auto inside = Inside(path);
    return inside && inner_.WriteFile(*inside, bytes);
  }
  bool ReplaceFileAtomically(const std::string& path, const Bytes& bytes) override {
    auto inside = Inside(path);
    return inside && inner_.ReplaceFileAtomically(*inside, bytes);
  }
  bool AppendFile(const std::string& path, const Bytes& bytes) override {
    auto inside = Inside(path);
    return inside && inner_.AppendFile(*inside, bytes);
  }
  bool CanOpenForReading(const std::string& path) override {
    auto inside = Inside(path);
    return inside && inner_.CanOpenForReading(*inside);
  }
  bool IsDirectory(const std::string& path) override {
    auto inside = Inside(path, kFoldersAbove);
    return inside && inner_.IsDirectory(*inside);
  }
  bool DeleteFile(const std::string& path) override {
    auto inside = Inside(path);
    return inside && inner_.DeleteFile(*inside);
  }
  bool CreateDirectory(const std::string& path) override {
    auto inside = Inside(path, kFoldersAbove);
    return inside && inner_.CreateDirectory(*inside);
  }
  bool RemoveDirectory(const std::string& path) override {
    auto inside = Inside(path);
    return inside && inner_.RemoveDirectory(*inside);
  }
  bool ClearAttributes(const std::string& path) override {
    auto inside = Inside(path);
    return inside && inner_.ClearAttributes(*inside);
  }

  std::vector<std::string> escapes;  // every refused path, as given

 private:
  // The path below the root that path names; none (and noted) when it leaves the root.
  // A share or drive path goes on as it is: the file system below refuses the one and
  // maps the other below the root.
  static constexpr bool kFoldersAbove = true;

  // The folders above the root may be looked at (a folder chain is made from the top).
  std::optional<std::string> Inside(const std::string& path, bool foldersAbove = false) {
    if (path.empty() || path.starts_with("\\\\")) return path;
    bool drive = path.size() >= 2 && path[1] == ':' &&
                 ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (drive) return path;
    std::string native = path;
    for (char& c : native) {
      if (c == '\\') c = '/';
    }
    if (native[0] != '/') native = current_ + "/" + native;
    std::string normal = std::filesystem::path(native).lexically_normal().string();
    bool folderItself = normal + "/" == root_;
    bool above = foldersAbove && root_.starts_with(normal == "/" ? normal : normal + "/");
    if (!folderItself && !above && !normal.starts_with(root_)) {
      escapes.push_back(path);
      return std::nullopt;
    }
    return normal;
  }

  std::string root_;
  std::string current_;
};

}  // namespace

struct RealServicesForSim::Owned {
  Owned(SystemInfo& system, const std::string& root)
      : values(store, system),
        posix(root + "drives"),
        simFiles(posix, root),
        ini(simFiles),
        files(simFiles, ini) {}
  SqliteRegistry store{":memory:"};
  SystemValuesRegistry values;
  PosixFileSystem posix;
  SimFileSystem simFiles;
  IniEngine ini;
  CoherentFileSystem files;  // direct file access sees every INI write in order
};

RealServicesForSim::RealServicesForSim(SystemInfo& system) {
  std::error_code ec;
  std::string base = std::filesystem::temp_directory_path(ec).string();
  if (ec || base.empty()) base = "/tmp";
  std::string pattern = base + "/pavorel-sim-XXXXXX";
  if (char* made = ::mkdtemp(pattern.data())) root = std::string(made) + "/";
  owned_ = std::make_unique<Owned>(system, root);
  registry = &owned_->values;
  files = &owned_->files;
  profiles = &owned_->ini;
}

const std::vector<std::string>& RealServicesForSim::Escapes() const {
  return owned_->simFiles.escapes;
}

RealServicesForSim::~RealServicesForSim() {
  if (root.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

}  // namespace pav::platform::sim
