// "pavorel-tool reg": reads and writes the settings store in the shapes of the Windows
// tool of that name, with keys written as HKCU\Software\Merovane\Pavorel.

#include <cinttypes>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/real_services.h"
#include "programs/pavorel-tool/store_option.h"
#include "programs/pavorel-tool/tool_command.h"
#include "settings/registry.h"

namespace pav::tool {
namespace {

using platform::RegRoot;
using platform::RegType;
using platform::RegValue;

constexpr int kNotFound = 1;
constexpr int kBadArguments = 2;

struct RootName {
  const char* shortName;
  const char* longName;
  RegRoot root;
};
constexpr RootName kRoots[] = {
    {"HKCU", "HKEY_CURRENT_USER", RegRoot::CurrentUser},
    {"HKLM", "HKEY_LOCAL_MACHINE", RegRoot::LocalMachine},
    {"HKCR", "HKEY_CLASSES_ROOT", RegRoot::ClassesRoot},
    {"HKU", "HKEY_USERS", RegRoot::Users},
    {"HKCC", "HKEY_CURRENT_CONFIG", RegRoot::CurrentConfig},
};

struct TypeName {
  const char* name;
  RegType type;
};
constexpr TypeName kTypes[] = {
    {"REG_NONE", RegType::None},          {"REG_SZ", RegType::Sz},
    {"REG_EXPAND_SZ", RegType::ExpandSz}, {"REG_BINARY", RegType::Binary},
    {"REG_DWORD", RegType::Dword},
};

struct RegRequest {
  std::string verb;
  RegRoot root = RegRoot::CurrentUser;
  std::string keyName;  // the key as printed: long root name and path
  std::string path;
  std::optional<std::string> valueName;  // "/v NAME", or "" for "/ve"
  std::optional<RegType> type;
  std::optional<std::string> data;
};

struct Parsed {
  RegRequest request;
  std::string error;
};

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "pavorel-tool reg: %s\n", message.c_str());
  return code;
}

std::string ParseKey(const std::string& key, RegRequest& request) {
  std::size_t slash = key.find('\\');
  std::string root = Upper(key.substr(0, slash));
  for (const auto& r : kRoots) {
    if (root != r.shortName && root != r.longName) continue;
    request.root = r.root;
    request.path = slash == std::string::npos ? std::string() : key.substr(slash + 1);
    while (!request.path.empty() && request.path.back() == '\\') request.path.pop_back();
    request.keyName = std::string(r.longName) + (request.path.empty() ? "" : "\\" + request.path);
    return {};
  }
  return "unknown root '" + key.substr(0, slash) + "' (use HKCU, HKLM, HKCR, HKU or HKCC)";
}

std::optional<RegType> ParseType(const std::string& name) {
  for (const auto& t : kTypes) {
    if (Upper(name) == t.name) return t.type;
  }
  return std::nullopt;
}

// Options are "/x" or "-x" in any case.
std::string OptionName(const std::string& arg) {
  if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-')) return {};
  return Upper(arg.substr(1));
}

std::string ParseOptions(const std::vector<std::string>& args, RegRequest& request) {
  for (std::size_t i = 2; i < args.size(); ++i) {
    std::string option = OptionName(args[i]);
    bool takesValue = option == "V" || option == "T" || option == "D";
    if (takesValue && i + 1 >= args.size()) return "option '" + args[i] + "' needs a value";
    if (option == "V") {
      if (request.valueName) return "give one of /v and /ve, once";
      request.valueName = args[++i];
    } else if (option == "VE") {
      if (request.valueName) return "give one of /v and /ve, once";
      request.valueName = "";
    } else if (option == "T") {
      request.type = ParseType(args[++i]);
      if (!request.type) return "unknown type '" + args[i] + "'";
    } else if (option == "D") {
      request.data = args[++i];
    } else if (option != "F") {  // /f: no question is ever asked
      return "unknown argument '" + args[i] + "'";
    }
  }
  return {};
}

std::string CheckOptionsFitTheVerb(const RegRequest& request) {
  bool adds = request.verb == "ADD";
  if (!adds && (request.type || request.data)) return "/t and /d belong to 'reg add'";
  if (adds && !request.valueName && (request.type || request.data))
    return "/t and /d need /v or /ve";
  if (request.verb == "DELETE" && !request.valueName && request.path.empty()) {
    return "a root cannot be deleted";
  }
  return {};
}

Parsed Parse(const std::vector<std::string>& args) {
  Parsed parsed;
  RegRequest& request = parsed.request;
  if (args.empty()) return {request, "missing operation (query, add or delete)"};
  request.verb = Upper(args[0]);
  if (request.verb != "QUERY" && request.verb != "ADD" && request.verb != "DELETE") {
    return {request, "unknown operation '" + args[0] + "' (query, add or delete)"};
  }
  if (args.size() < 2 || !OptionName(args[1]).empty()) return {request, "missing key"};
  parsed.error = ParseKey(args[1], request);
  if (parsed.error.empty()) parsed.error = ParseOptions(args, request);
  if (parsed.error.empty()) parsed.error = CheckOptionsFitTheVerb(request);
  return parsed;
}

std::optional<Bytes> DataOf(RegType type, const std::string& text) {
  switch (type) {
    case RegType::Dword: {
      bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
      return settings::DwordOfText(hex ? "&h" + text.substr(2) : text);
    }
    case RegType::Binary:
    case RegType::None:
      return settings::BytesOfHex(text);
    default: {
      Bytes data(text.begin(), text.end());
      data.push_back(0);
      return data;
    }
  }
}

std::string TypeNameOf(RegType type) {
  for (const auto& t : kTypes) {
    if (t.type == type) return t.name;
  }
  return "REG_UNKNOWN";
}

std::string DisplayData(const RegValue& value) {
  const Bytes& data = value.data;
  if (value.type == RegType::Sz || value.type == RegType::ExpandSz) {
    std::string text(data.begin(), data.end());
    return text.substr(0, text.find('\0'));
  }
  if (value.type == RegType::Dword && data.size() == 4) {
    std::uint32_t word =
        data[0] | (data[1] << 8) | (data[2] << 16) | (std::uint32_t{data[3]} << 24);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%" PRIx32, word);
    return buffer;
  }
  return settings::HexOfBytes(data);
}

void PrintValue(const std::string& name, const RegValue& value) {
  std::printf("    %s    %s    %s\n", name.empty() ? "(Default)" : name.c_str(),
              TypeNameOf(value.type).c_str(), DisplayData(value).c_str());
}

int Query(platform::Registry& registry, const RegRequest& request) {
  if (!registry.KeyExists(request.root, request.path)) {
    return Fail(kNotFound, "the key '" + request.keyName + "' was not found");
  }
  if (request.valueName) {
    auto value = registry.QueryValue(request.root, request.path, *request.valueName);
    if (!value) return Fail(kNotFound, "the value '" + *request.valueName + "' was not found");
    std::printf("\n%s\n", request.keyName.c_str());
    PrintValue(*request.valueName, *value);
    std::printf("\n");
    return 0;
  }
  std::printf("\n%s\n", request.keyName.c_str());
  for (const auto& name : registry.ValueNames(request.root, request.path)) {
    if (auto value = registry.QueryValue(request.root, request.path, name))
      PrintValue(name, *value);
  }
  std::printf("\n");
  for (const auto& sub : registry.SubKeyNames(request.root, request.path)) {
    std::printf("%s\\%s\n", request.keyName.c_str(), sub.c_str());
  }
  return 0;
}

int Add(platform::Registry& registry, const RegRequest& request, const RegValue* value) {
  bool done = value ? registry.SetValue(request.root, request.path, *request.valueName, *value)
                    : registry.CreateKey(request.root, request.path);
  if (!done) return Fail(kNotFound, "the settings store could not be written");
  std::printf("The operation completed successfully.\n");
  return 0;
}

int Delete(platform::Registry& registry, const RegRequest& request) {
  bool done = request.valueName
                  ? registry.DeleteValue(request.root, request.path, *request.valueName)
                  : registry.DeleteKey(request.root, request.path);
  if (!done) {
    return Fail(kNotFound, request.valueName
                               ? "the value '" + *request.valueName + "' was not found"
                               : "the key '" + request.keyName + "' was not found");
  }
  std::printf("The operation completed successfully.\n");
  return 0;
}

int RunReg(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = arguments;
  StoreChoice store = TakeStoreOption(args);
  if (!store.error.empty()) return Fail(kBadArguments, store.error);
  Parsed parsed = Parse(args);
  if (!parsed.error.empty()) return Fail(kBadArguments, parsed.error);
  const RegRequest& request = parsed.request;

  // Every argument is checked before the store is opened, so a bad one writes nothing.
  std::optional<RegValue> value;
  if (request.verb == "ADD" && request.valueName) {
    RegType type = request.type.value_or(RegType::Sz);
    auto data = DataOf(type, request.data.value_or(""));
    if (!data)
      return Fail(kBadArguments, "data '" + *request.data + "' is not " + TypeNameOf(type));
    value = RegValue{type, std::move(*data)};
  }
  auto mode = request.verb == "ADD" ? platform::SqliteRegistry::OpenMode::CreateIfMissing
                                    : platform::SqliteRegistry::OpenMode::ExistingOnly;
  platform::RealServices services(store.path, mode);
  if (!services.store.IsOpen()) {
    return Fail(kNotFound, "cannot open the settings store '" + store.path + "'");
  }
  if (request.verb == "QUERY") return Query(services.registry, request);
  if (request.verb == "ADD") return Add(services.registry, request, value ? &*value : nullptr);
  return Delete(services.registry, request);
}

const ToolCommandRegistration registration{{
    "reg",
    "  reg [--store PATH] query KEY [/v NAME | /ve]\n"
    "  reg [--store PATH] add KEY [/v NAME | /ve] [/t TYPE] [/d DATA] [/f]\n"
    "  reg [--store PATH] delete KEY [/v NAME | /ve] [/f]",
    RunReg,
}};

}  // namespace
}  // namespace pav::tool
