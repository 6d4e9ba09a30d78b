#include "programs/pavorel-tool/store_option.h"

#include "platform/real_services.h"

namespace pav::tool {

StoreChoice TakeStoreOption(std::vector<std::string>& args) {
  std::string explicitPath;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--store") continue;
    if (i + 1 >= args.size() || args[i + 1].empty()) return {{}, "--store needs a file path"};
    explicitPath = args[i + 1];
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
               args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    break;
  }
  std::string path = platform::SettingsStorePath(explicitPath);
  if (path.empty()) return {{}, "no settings store: set --store PATH or PAVOREL_SETTINGS_DB"};
  return {path, {}};
}

}  // namespace pav::tool
