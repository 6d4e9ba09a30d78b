#include "platform/sim/sim_real_parts.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace pav::platform::sim {

struct RealServicesForSim::Owned {};

RealServicesForSim::RealServicesForSim() : owned_(std::make_unique<Owned>()) {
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
