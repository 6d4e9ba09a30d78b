#include "platform/sim/sim_real_parts.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "platform/ini_engine.h"
#include "platform/posix_file_system.h"
#include "platform/sqlite_registry.h"
#include "platform/system_values_registry.h"

namespace pav::platform::sim {

struct RealServicesForSim::Owned {
  // Windows drive paths ("C:\\x") land below the temporary folder, never elsewhere.
  Owned(SystemInfo& system, const std::string& drivesRoot)
      : values(store, system), disk(drivesRoot) {}
  SqliteRegistry store{":memory:"};
  SystemValuesRegistry values;
  PosixFileSystem disk;
  IniEngine engine{disk};
  CoherentFileSystem files{disk, engine};
};

RealServicesForSim::RealServicesForSim(SystemInfo& system) {
  std::error_code ec;
  std::string base = std::filesystem::temp_directory_path(ec).string();
  if (ec || base.empty()) base = "/tmp";
  std::string pattern = base + "/pavorel-sim-XXXXXX";
  std::string made = ::mkdtemp(pattern.data()) ? pattern : "";
  if (!made.empty()) root = made + "/";
  owned_ = std::make_unique<Owned>(system, made);
  registry = &owned_->values;
  profiles = &owned_->engine;
  files = &owned_->files;
}

RealServicesForSim::~RealServicesForSim() {
  if (root.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

}  // namespace pav::platform::sim
