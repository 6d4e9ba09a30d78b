#pragma once
// The help resources carried inside the program: number, type name and file name, in
// number order. The help tables (local paths) and the resource loader (bytes) both read
// this one list, so a file cannot be named in one and missing from the other.

#include <span>
#include <string_view>

namespace pav::help {

inline constexpr std::string_view kPageType = "HTMLFILE";
inline constexpr std::string_view kImageType = "GIFIMG";

struct HelpResourceEntry {
  int number;
  std::string_view type;
  std::string_view fileName;
};

// The 72 resources: 21 pages and 51 images, by increasing number.
std::span<const HelpResourceEntry> HelpResourceList();

}  // namespace pav::help
