#include "platform/sim/sim_real_parts.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "platform/forwarding_file_system.h"
#include "platform/ini_engine.h"
#include "platform/posix_file_system.h"
#include "platform/sqlite_registry.h"
#include "platform/system_values_registry.h"

namespace pav::platform::sim {

namespace {

// The real file system, with the simulation's own current folder ("current" below the root)
// so that relative paths never reach the test process's folder.
class SimFileSystem : public ForwardingFileSystem {
 public:
  SimFileSystem(FileSystem& inner, std::string current)
      : ForwardingFileSystem(inner), current_(std::move(current)) {}
  std::string CurrentDirectory() override { return current_; }

 private:
  std::string current_;
};

}  // namespace

struct RealServicesForSim::Owned {
  Owned(SystemInfo& system, const std::string& root)
      : values(store, system),
        posix(root + "drives"),
        simFiles(posix, root + "current"),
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

RealServicesForSim::~RealServicesForSim() {
  if (root.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

}  // namespace pav::platform::sim
