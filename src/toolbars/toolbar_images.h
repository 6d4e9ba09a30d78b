#pragma once
#include <vector>

#include "platform/embedded_file.h"

namespace pav::toolbars {
// The files of src/toolbars/images (the built-in button faces), carried inside the program.
const std::vector<pav::EmbeddedFile>& ToolBarImageFiles();
}  // namespace pav::toolbars
