#include "platform/system_values_registry.h"

#include <algorithm>

#include "platform/text_encoding.h"

namespace pav::platform {

namespace {

constexpr const char* kShellFolders =
    "software\\microsoft\\windows\\currentversion\\explorer\\shell folders";

std::string FoldName(const std::string& name) {
  return AsciiLowered(name);
}

// Folded, with doubled and outer separators dropped, as the store matches key paths.
std::string FoldedKey(const std::string& path) {
  std::string folded;
  for (char c : FoldName(path)) {
    if (c == '\\' && (folded.empty() || folded.back() == '\\')) continue;
    folded += c;
  }
  if (!folded.empty() && folded.back() == '\\') folded.pop_back();
  return folded;
}

bool SameName(const std::string& a, const std::string& b) {
  return FoldName(a) == FoldName(b);
}

RegValue TextValue(const std::string& text) {
  Bytes data(text.begin(), text.end());
  data.push_back(0);
  return RegValue{RegType::Sz, std::move(data)};
}

}  // namespace

std::vector<SystemValuesRegistry::SystemValue> SystemValuesRegistry::SystemValuesOf(
    RegRoot root, const std::string& path) {
  std::vector<SystemValue> values;
  std::string key = FoldedKey(path);
  if (root == RegRoot::CurrentUser && key == kShellFolders) {
    values.push_back({"Personal", system_.DocumentsFolder()});
  } else if (root == RegRoot::ClassesRoot && (key == ".htm" || key == ".html")) {
    values.push_back({"", system_.WebPageClass()});
  } else if (root == RegRoot::ClassesRoot && key.ends_with("\\shell\\open\\command")) {
    std::string webClass = system_.WebPageClass();
    if (!webClass.empty() && key == FoldedKey(webClass) + "\\shell\\open\\command") {
      values.push_back({"", system_.WebPageOpenCommand()});
    }
  }
  std::erase_if(values, [](const SystemValue& v) { return v.text.empty(); });
  return values;
}

bool SystemValuesRegistry::KeyExists(RegRoot root, const std::string& path) {
  return !SystemValuesOf(root, path).empty() || store_.KeyExists(root, path);
}

bool SystemValuesRegistry::CreateKey(RegRoot root, const std::string& path) {
  return store_.CreateKey(root, path);
}

std::optional<RegValue> SystemValuesRegistry::QueryValue(RegRoot root, const std::string& path,
                                                         const std::string& name) {
  for (const auto& value : SystemValuesOf(root, path)) {
    if (SameName(value.name, name)) return TextValue(value.text);
  }
  return store_.QueryValue(root, path, name);
}

bool SystemValuesRegistry::SetValue(RegRoot root, const std::string& path, const std::string& name,
                                    const RegValue& value) {
  return store_.SetValue(root, path, name, value);
}

bool SystemValuesRegistry::DeleteValue(RegRoot root, const std::string& path,
                                       const std::string& name) {
  return store_.DeleteValue(root, path, name);
}

bool SystemValuesRegistry::DeleteKey(RegRoot root, const std::string& path) {
  return store_.DeleteKey(root, path);
}

std::vector<std::string> SystemValuesRegistry::ValueNames(RegRoot root, const std::string& path) {
  std::vector<std::string> names = store_.ValueNames(root, path);
  for (const auto& value : SystemValuesOf(root, path)) {
    bool stored = std::any_of(names.begin(), names.end(),
                              [&](const std::string& n) { return SameName(n, value.name); });
    if (!stored) names.push_back(value.name);
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return FoldName(a) < FoldName(b); });
  return names;
}

std::vector<std::string> SystemValuesRegistry::SubKeyNames(RegRoot root, const std::string& path) {
  return store_.SubKeyNames(root, path);
}

}  // namespace pav::platform
