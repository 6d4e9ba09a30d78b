#pragma once
// The settings store a command works on: "--store PATH" among its arguments, else the
// environment's PAVOREL_SETTINGS_DB, else the user's default store.

#include <string>
#include <vector>

namespace pav::tool {

struct StoreChoice {
  std::string path;
  std::string error;  // set when "--store" has no path after it
};

// Removes "--store PATH" from args wherever it stands.
StoreChoice TakeStoreOption(std::vector<std::string>& args);

}  // namespace pav::tool
