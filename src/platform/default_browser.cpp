#include "platform/default_browser.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace pav::platform {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::vector<std::string> SplitList(const std::string& text, char separator) {
  std::vector<std::string> items;
  std::string item;
  std::istringstream in(text);
  while (std::getline(in, item, separator)) {
    if (!item.empty()) items.push_back(item);
  }
  return items;
}

std::string Trim(const std::string& text) {
  std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The value of key in group of an ini-like desktop file, empty if none.
std::string KeyInGroup(const std::string& text, const std::string& group, const std::string& key) {
  std::istringstream lines(text);
  std::string line;
  bool inGroup = false;
  while (std::getline(lines, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      inGroup = line == "[" + group + "]";
      continue;
    }
    std::size_t eq = line.find('=');
    if (inGroup && eq != std::string::npos && Trim(line.substr(0, eq)) == key) {
      return Trim(line.substr(eq + 1));
    }
  }
  return {};
}

std::string HomeFolder(const char* variable, const std::string& fallback) {
  std::string value = Environment(variable);
  if (!value.empty() && value[0] == '/') return value;
  std::string home = Environment("HOME");
  return home.empty() ? std::string() : home + fallback;
}

std::vector<std::string> Folders(const char* variable, const std::string& fallback) {
  std::vector<std::string> folders = SplitList(Environment(variable), ':');
  return folders.empty() ? SplitList(fallback, ':') : folders;
}

// The mimeapps.list files in the order of precedence of the XDG association rules.
std::vector<std::string> MimeappsFiles() {
  std::vector<std::string> files;
  std::vector<std::string> desktops = SplitList(Environment("XDG_CURRENT_DESKTOP"), ':');
  std::vector<std::string> configFolders{HomeFolder("XDG_CONFIG_HOME", "/.config")};
  for (const std::string& f : Folders("XDG_CONFIG_DIRS", "/etc/xdg")) configFolders.push_back(f);
  std::vector<std::string> dataFolders{HomeFolder("XDG_DATA_HOME", "/.local/share")};
  for (const std::string& f : Folders("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) {
    dataFolders.push_back(f);
  }
  for (const std::string& folder : configFolders) {
    if (folder.empty()) continue;
    for (const std::string& desktop : desktops)
      files.push_back(folder + "/" + desktop + "-mimeapps.list");
    files.push_back(folder + "/mimeapps.list");
  }
  for (const std::string& folder : dataFolders) {
    if (folder.empty()) continue;
    files.push_back(folder + "/applications/mimeapps.list");
    files.push_back(folder + "/applications/defaults.list");
  }
  return files;
}

std::string DesktopFilePath(const std::string& id) {
  std::vector<std::string> folders{HomeFolder("XDG_DATA_HOME", "/.local/share")};
  for (const std::string& f : Folders("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
    folders.push_back(f);
  for (const std::string& folder : folders) {
    std::string path = folder + "/applications/" + id;
    if (!folder.empty() && access(path.c_str(), R_OK) == 0) return path;
  }
  return {};
}

// The arguments of an Exec line: blanks separate, double quotes group, and inside them a
// backslash escapes the next character.
std::vector<std::string> ExecArguments(const std::string& exec) {
  std::vector<std::string> args;
  std::string current;
  bool inQuotes = false, inArgument = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    char c = exec[i];
    if (inQuotes) {
      if (c == '"')
        inQuotes = false;
      else if (c == '\\' && i + 1 < exec.size())
        current += exec[++i];
      else
        current += c;
    } else if (c == ' ' || c == '\t') {
      if (inArgument) args.push_back(current);
      current.clear();
      inArgument = false;
    } else {
      inArgument = true;
      if (c == '"')
        inQuotes = true;
      else
        current += c;
    }
  }
  if (inArgument) args.push_back(current);
  return args;
}

// One argument with its field codes expanded: "%u" alone becomes "%1"; "%%" is "%".
std::string ExpandFieldCodes(const std::string& arg, bool& dropped) {
  static const std::string kFileCodes = "fFuU";
  static const std::string kDroppedCodes = "ickdDnNvm";
  dropped = false;
  if (arg.size() == 2 && arg[0] == '%' && kFileCodes.find(arg[1]) != std::string::npos) return "%1";
  if (arg.size() == 2 && arg[0] == '%' && kDroppedCodes.find(arg[1]) != std::string::npos) {
    dropped = true;
    return {};
  }
  std::string out;
  for (std::size_t i = 0; i < arg.size(); ++i) {
    if (arg[i] == '%' && i + 1 < arg.size()) {
      ++i;
      if (arg[i] == '%') out += '%';
      continue;  // a field code inside a longer argument is not a place for the address
    }
    out += arg[i];
  }
  return out;
}

}  // namespace

std::string DefaultApplicationIn(const std::string& mimeappsText, const std::string& mimeType) {
  std::vector<std::string> ids =
      SplitList(KeyInGroup(mimeappsText, "Default Applications", mimeType), ';');
  return ids.empty() ? std::string() : Trim(ids.front());
}

std::string ExecLineOf(const std::string& desktopEntryText) {
  return KeyInGroup(desktopEntryText, "Desktop Entry", "Exec");
}

std::string OpenCommandFromExec(const std::string& exec,
                                const std::function<std::string(const std::string&)>& findProgram) {
  std::vector<std::string> args = ExecArguments(exec);
  if (args.empty()) return {};
  std::string program = args[0];
  if (program.find('/') == std::string::npos) program = findProgram(program);
  if (program.empty()) return {};
  std::vector<std::string> items;
  for (std::size_t i = 1; i < args.size(); ++i) {
    bool dropped = false;
    std::string arg = ExpandFieldCodes(args[i], dropped);
    if (!dropped && !arg.empty() && arg != "%1") items.push_back(arg);
  }
  // The program puts the items of an open command in front of the address in reverse
  // order (a Windows association rarely has more than one), so they are written here in
  // reverse to reach the browser in the order of its Exec line; the address comes last.
  std::string command = "\"" + program + "\"";
  for (auto it = items.rbegin(); it != items.rend(); ++it) command += " \"" + *it + "\"";
  return command + " \"%1\"";
}

std::string FindProgramOnPath(const std::string& name) {
  for (const std::string& folder : SplitList(Environment("PATH"), ':')) {
    std::string path = folder + "/" + name;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(path.c_str(), X_OK) == 0) {
      return path;
    }
  }
  return {};
}

DefaultBrowser FindDefaultBrowser() {
  for (const char* mimeType : {"x-scheme-handler/http", "text/html"}) {
    for (const std::string& file : MimeappsFiles()) {
      std::string id = DefaultApplicationIn(ReadText(file), mimeType);
      if (id.empty()) continue;
      std::string entry = DesktopFilePath(id);
      if (entry.empty()) continue;  // named, but not installed: the next file decides
      std::string command = OpenCommandFromExec(ExecLineOf(ReadText(entry)), FindProgramOnPath);
      if (!command.empty()) return {id, command};
    }
  }
  return {};
}

}  // namespace pav::platform
