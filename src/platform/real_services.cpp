#include "platform/real_services.h"

#include <cstdlib>

namespace pav::platform {

void RealServices::Fill(Platform& platform) {
  platform.registry = &registry;
  platform.system = &system;
  platform.files = &files;
  platform.profiles = &profiles;
  platform.serviceManager = &serviceManager;
}

std::string SettingsStorePath(const std::string& explicitPath) {
  if (!explicitPath.empty()) return explicitPath;
  const char* fromEnvironment = std::getenv("PAVOREL_SETTINGS_DB");
  if (fromEnvironment && *fromEnvironment) return fromEnvironment;
  return DefaultSettingsStorePath();
}

}  // namespace pav::platform
