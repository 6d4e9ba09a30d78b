#include "help/help_resources.h"

#include "help/help_content.h"
#include "help/help_resource_list.h"

namespace pav::help {

std::optional<Bytes> EmbeddedContentFile(const std::string& name) {
  for (const EmbeddedFile& file : HelpContentFiles()) {
    if (file.name == name) return Bytes(file.data, file.data + file.size);
  }
  return std::nullopt;
}

std::optional<Bytes> EmbeddedResources::Load(int number, const std::string& type) {
  for (const HelpResourceEntry& entry : HelpResourceList()) {
    if (entry.number == number && entry.type == type) {
      return EmbeddedContentFile(std::string(entry.fileName));
    }
  }
  return std::nullopt;
}

}  // namespace pav::help
