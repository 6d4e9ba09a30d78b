#include "help/system_browser.h"

#include "document/fields.h"
#include "settings/registry.h"

namespace pav::help {
namespace {

using platform::RegRoot;

std::string DefaultValue(platform::Platform& p, const std::string& key) {
  std::string value = settings::RegistryGetValue(p, RegRoot::ClassesRoot, key, "");
  return value.substr(0, value.find('\0'));
}

std::string WithoutQuotes(std::string item) {
  if (!item.empty() && item.front() == '"') item.erase(0, 1);
  if (!item.empty() && item.back() == '"') item.pop_back();
  return item;
}

std::string CommandItem(const std::string& command, int n) {
  return document::NthQuotedField(command, n, " ", "\"");
}

}  // namespace

BrowserCommand SystemBrowserCommand(platform::Platform& p, const std::string& address) {
  std::string webClass = DefaultValue(p, ".htm");
  if (webClass.empty()) webClass = DefaultValue(p, ".html");
  if (webClass.empty()) return {};
  std::string command = DefaultValue(p, webClass + "\\shell\\open\\command");
  if (command.empty()) return {};

  BrowserCommand result;
  result.program = WithoutQuotes(CommandItem(command, 1));
  result.parameters = address;
  for (int n = 2; n <= 10; ++n) {
    std::string item = CommandItem(command, n);
    if (item.empty()) break;
    item = WithoutQuotes(item);
    if (item != "%1") result.parameters = item + " " + result.parameters;
  }
  return result;
}

bool OpenInSystemBrowser(document::FileAccess fs, const std::string& address) {
  BrowserCommand command = SystemBrowserCommand(fs.platform, address);
  if (command.program.empty()) return false;
  command.directory = document::FolderOfPath(fs, command.program);
  return ShellOpen(fs.platform, "open", command.program, command.parameters, command.directory, 1);
}

bool ShellOpen(platform::Platform& p, const std::string& verb, const std::string& file,
               const std::string& parameters, const std::string& directory, int showCommand) {
  if (p.shell == nullptr) return false;
  return p.shell->ShellExecute(verb, file, parameters, directory, showCommand) > 32;
}

}  // namespace pav::help
