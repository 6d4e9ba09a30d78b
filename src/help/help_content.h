#pragma once
#include <vector>

#include "platform/embedded_file.h"

namespace pav::help {
// The files of src/help/content, carried inside the program.
const std::vector<pav::EmbeddedFile>& HelpContentFiles();
}  // namespace pav::help
