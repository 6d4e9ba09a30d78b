#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

namespace pav {

// One file carried inside the program (built from a content folder at build time).
struct EmbeddedFile {
  std::string_view name;  // path relative to the content folder, '/' separated
  const unsigned char* data;
  std::size_t size;
};

}  // namespace pav
