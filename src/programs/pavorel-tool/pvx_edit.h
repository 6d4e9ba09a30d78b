#pragma once
// The verbs of "pavorel-tool pvx" that build and change a presentation file.

#include <optional>
#include <string>
#include <vector>

namespace pav::tool {

// The usage lines of the editing verbs.
const char* PvxEditUsage();

// Runs the editing verb that args starts with; none when args names no such verb.
std::optional<int> RunPvxEdit(const std::vector<std::string>& args);

}  // namespace pav::tool
