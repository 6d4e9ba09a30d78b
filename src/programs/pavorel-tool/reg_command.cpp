// "pavorel-tool reg": reads and writes the settings store in the shapes of the Windows
// tool of that name, with keys written as HKCU\Software\Merovane\Pavorel.

#include <cinttypes>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/real_services.h"
#include "platform/text_encoding.h"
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

int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "pavorel-tool reg: %s\n", message.c_str());
  return code;
}

std::string ParseKey(const std::string& key, RegRequest& request) {
  std::size_t slash = key.find('\\');
  std::string root = platform::AsciiUppered(key.substr(0, slash));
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
    if (platform::AsciiUppered(name) == t.name) return t.type;
  }
  return std::nullopt;
}

// Options are "/x" or "-x" in any case.
std::string OptionName(const std::string& arg) {
  if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-')) return {};
  return platform::AsciiUppered(arg.substr(1));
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
  request.verb = platform::AsciiUppered(args[0]);
  if (request.verb != "QUERY" && request.verb != "ADD" && request.verb != "DELETE") {
    return {request, "unknown operation '" + args[0] + "' (query, add or delete)"};
  }
  if (args.size() < 2 || !OptionName(args[1]).empty()) return {request, "missing key"};
  parsed.error = ParseKey(args[1], request);
  if (parsed.error.empty()) parsed.error = ParseOptions(args, request);
  if (parsed.error.empty()) parsed.error = CheckOptionsFitTheVerb(request);
  return parsed;
}

// A REG_DWORD as the Windows tool takes it: 0 to 4294967295, or 0x0 to 0xFFFFFFFF.
std::optional<Bytes> DwordOf(const std::string& text) {
  bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  std::size_t start = hex ? 2 : 0;
  if (text.size() <= start || text.size() - start > (hex ? 8u : 10u)) return std::nullopt;
  std::uint64_t number = 0;
  for (std::size_t i = start; i < text.size(); ++i) {
    char c = static_cast<char>(text[i] | 0x20);
    int digit = c >= '0' && c <= '9' ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return std::nullopt;
    number = number * (hex ? 16 : 10) + static_cast<unsigned>(digit);
  }
  if (number > 0xFFFFFFFFu) return std::nullopt;
  auto word = static_cast<std::uint32_t>(number);
  return Bytes{static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
               static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 24)};
}

// The value's bytes; without /d, the type's empty value (a REG_DWORD of 0), as the Windows
// tool writes it.
std::optional<Bytes> DataOf(RegType type, const std::optional<std::string>& given) {
  switch (type) {
    case RegType::Dword:
      return DwordOf(given.value_or("0"));
    case RegType::Binary:
    case RegType::None:
      return settings::BytesOfHex(given.value_or(""));
    default: {
      std::string text = given.value_or("");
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

std::string DataProblem(RegType type, const std::string& data) {
  std::string problem = "data '" + data + "' is not " + TypeNameOf(type);
  if (type == RegType::Dword) problem += " (0 to 4294967295, or 0x0 to 0xFFFFFFFF)";
  if (type == RegType::Binary || type == RegType::None) problem += " (pairs of hex digits)";
  return problem;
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

// A store call failed: the lock or the store's own reason.
int StoreFailure(const platform::SqliteRegistry& store, const std::string& path, const char* what) {
  const platform::SqliteRegistry::Failure& failure = store.LastFailure();
  if (failure.locked) return Fail(kNotFound, "the settings store is locked by another program");
  return Fail(kNotFound, "the settings store '" + path + "' could not be " + what + ": " +
                             (failure.reason.empty() ? "unknown reason" : failure.reason));
}

int Add(platform::RealServices& services, const std::string& path, const RegRequest& request,
        const RegValue* value) {
  platform::Registry& registry = services.registry;
  bool done = value ? registry.SetValue(request.root, request.path, *request.valueName, *value)
                    : registry.CreateKey(request.root, request.path);
  if (!done) return StoreFailure(services.store, path, "written");
  std::printf("The operation completed successfully.\n");
  return 0;
}

int Delete(platform::RealServices& services, const std::string& path, const RegRequest& request) {
  platform::Registry& registry = services.registry;
  // Looked for first, so that "not found" is only said of what is not there.
  bool found = request.valueName
                   ? registry.QueryValue(request.root, request.path, *request.valueName).has_value()
                   : registry.KeyExists(request.root, request.path);
  if (!found && services.store.LastFailure().locked) {
    return StoreFailure(services.store, path, "read");
  }
  if (!found) {
    return Fail(kNotFound, request.valueName
                               ? "the value '" + *request.valueName + "' was not found"
                               : "the key '" + request.keyName + "' was not found");
  }
  bool done = request.valueName
                  ? registry.DeleteValue(request.root, request.path, *request.valueName)
                  : registry.DeleteKey(request.root, request.path);
  if (!done) return StoreFailure(services.store, path, "written");
  std::printf("The operation completed successfully.\n");
  return 0;
}

platform::SqliteRegistry::OpenMode OpenModeFor(const std::string& verb) {
  using Mode = platform::SqliteRegistry::OpenMode;
  return verb == "ADD"      ? Mode::CreateIfMissing
         : verb == "DELETE" ? Mode::ExistingOnly
                            : Mode::ReadOnly;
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
    auto data = DataOf(type, request.data);
    if (!data) return Fail(kBadArguments, DataProblem(type, request.data.value_or("")));
    value = RegValue{type, std::move(*data)};
  }
  // Only an existing store is read or changed, and only a regular file is a store; the
  // system's reason when it is not there. Adding makes a missing store.
  platform::PosixFileSystem disk;
  if (request.verb != "ADD" || disk.Exists(store.path)) {
    std::string problem = disk.Problem(store.path, platform::PosixFileSystem::FileUse::Read);
    if (!problem.empty()) {
      return Fail(kNotFound, "cannot open the settings store '" + store.path + "': " + problem);
    }
  }
  platform::RealServices services(store.path, OpenModeFor(request.verb));
  if (!services.store.IsOpen()) {
    if (services.store.LastFailure().locked) {
      return Fail(kNotFound, "the settings store is locked by another program");
    }
    return Fail(kNotFound, "cannot open the settings store '" + store.path +
                               "': " + services.store.LastFailure().reason);
  }
  if (request.verb == "QUERY") return Query(services.registry, request);
  if (request.verb == "ADD") return Add(services, store.path, request, value ? &*value : nullptr);
  return Delete(services, store.path, request);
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
