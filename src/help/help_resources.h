#pragma once
// The program's data resources, served from the files carried inside the program: a
// number and type name are looked up in HelpResourceList() and answered with that file.

#include <optional>
#include <string>

#include "platform/platform.h"

namespace pav::help {

class EmbeddedResources : public platform::Resources {
 public:
  std::optional<Bytes> Load(int number, const std::string& type) override;
};

// The bytes of an embedded content file by its name ("preview/intro.gif"); none if absent.
std::optional<Bytes> EmbeddedContentFile(const std::string& name);

}  // namespace pav::help
