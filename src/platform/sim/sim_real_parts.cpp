#include "platform/sim/sim_real_parts.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "platform/sqlite_registry.h"
#include "platform/system_values_registry.h"

namespace pav::platform::sim {

struct RealServicesForSim::Owned {
  explicit Owned(SystemInfo& system) : values(store, system) {}
  SqliteRegistry store{":memory:"};
  SystemValuesRegistry values;
};

RealServicesForSim::RealServicesForSim(SystemInfo& system)
    : owned_(std::make_unique<Owned>(system)) {
  registry = &owned_->values;
  std::error_code ec;
  std::string base = std::filesystem::temp_directory_path(ec).string();
  if (ec || base.empty()) base = "/tmp";
  std::string pattern = base + "/pavorel-sim-XXXXXX";
  if (char* made = ::mkdtemp(pattern.data())) root = std::string(made) + "/";
}

RealServicesForSim::~RealServicesForSim() {
  if (root.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

}  // namespace pav::platform::sim
