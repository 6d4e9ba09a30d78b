#pragma once
// The parts of the simulated platform that are real: a fresh temporary folder for files,
// the settings store in memory, the INI engine and the file system on that folder.

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace pav::platform::sim {

struct RealServicesForSim {
  // system answers the values Windows supplies itself ("Personal", the ".htm" class).
  explicit RealServicesForSim(SystemInfo& system);
  ~RealServicesForSim();
  RealServicesForSim(const RealServicesForSim&) = delete;
  RealServicesForSim& operator=(const RealServicesForSim&) = delete;

  std::string root;  // the temporary folder, ending in "/"; removed with its contents
  Registry* registry = nullptr;
  ProfileFiles* profiles = nullptr;
  FileSystem* files = nullptr;

  // The paths refused for leaving the root, in order.
  const std::vector<std::string>& Escapes() const;

 private:
  struct Owned;
  std::unique_ptr<Owned> owned_;
};

}  // namespace pav::platform::sim
