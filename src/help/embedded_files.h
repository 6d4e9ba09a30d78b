#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

namespace pav::help {

// One file carried inside the program (the help pages and images under src/help/content).
struct EmbeddedFile {
  std::string_view name;  // path relative to the content folder, '/' separated
  const unsigned char* data;
  std::size_t size;
};

const std::vector<EmbeddedFile>& EmbeddedFiles();

}  // namespace pav::help
