#include "settings/registry.h"

#include <algorithm>
#include <cstdint>

namespace pav::settings {

namespace {

// What one registry query may return: larger values read as missing.
constexpr std::size_t kValueBufferSize = 1024;

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string TextUpToNul(const Bytes& data) {
  auto end = std::find(data.begin(), data.end(), 0);
  return std::string(data.begin(), end);
}

std::string TextOfValue(const platform::RegValue& value) {
  const Bytes& data = value.data;
  switch (value.type) {
    case RegType::Sz:
      // Only the terminating NUL goes; any earlier one is the caller's to cut.
      if (!data.empty() && data.back() == 0) return std::string(data.begin(), data.end() - 1);
      return std::string(data.begin(), data.end());
    case RegType::Binary:
      return "&h" + HexOfBytes(data);
    case RegType::Dword:
      // Most significant byte first, so that the "&h" number reads as the double word.
      return "&h" + HexOfBytes(Bytes(data.rbegin(), data.rend()));
    default:
      return TextUpToNul(data);
  }
}

}  // namespace

std::optional<Bytes> DwordOfText(const std::string& text) {
  std::int64_t number = 0;
  bool hex = text.size() > 2 && text[0] == '&' && (text[1] == 'h' || text[1] == 'H');
  std::size_t start = hex ? 2 : 0;
  bool negative = !hex && !text.empty() && text[0] == '-';
  if (negative) start = 1;
  if (start >= text.size() || text.size() - start > (hex ? 8u : 10u)) return std::nullopt;
  for (std::size_t i = start; i < text.size(); ++i) {
    int digit =
        hex ? HexDigitValue(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (digit < 0) return std::nullopt;
    number = number * (hex ? 16 : 10) + digit;
  }
  if (negative) number = -number;
  if (number > 0xFFFFFFFFll || number < INT32_MIN) return std::nullopt;
  auto word = static_cast<std::uint32_t>(number);
  return Bytes{static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
               static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 24)};
}

namespace {

std::optional<Bytes> DataOfText(const std::string& text, RegType type) {
  switch (type) {
    case RegType::Binary:
      return BytesOfHex(text);
    case RegType::Dword:
      if (text.empty()) return Bytes();
      return DwordOfText(text);
    default: {
      Bytes data(text.begin(), text.end());
      if (!data.empty()) data.push_back(0);
      return data;
    }
  }
}

}  // namespace

std::string HexOfBytes(const Bytes& data) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(data.size() * 2);
  for (unsigned char byte : data) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

std::optional<Bytes> BytesOfHex(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c == ' ' || c == ',') continue;
    if (HexDigitValue(c) < 0) return std::nullopt;
    digits += c;
  }
  Bytes data;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    int value = HexDigitValue(digits[i]);
    if (i + 1 < digits.size()) value = value * 16 + HexDigitValue(digits[i + 1]);
    data.push_back(static_cast<unsigned char>(value));
  }
  return data;
}

bool IsValidRegistryTarget(RegRoot root, const std::string& path) {
  switch (root) {
    case RegRoot::ClassesRoot:
    case RegRoot::CurrentUser:
    case RegRoot::LocalMachine:
    case RegRoot::Users:
    case RegRoot::CurrentConfig:
    case RegRoot::DynData:
      return !path.empty();
    default:
      return false;
  }
}

bool RegistryKeyExists(platform::Platform& p, RegRoot root, const std::string& path) {
  return IsValidRegistryTarget(root, path) && p.registry && p.registry->KeyExists(root, path);
}

bool RegistryCreateKey(platform::Platform& p, RegRoot root, const std::string& path) {
  return IsValidRegistryTarget(root, path) && p.registry && p.registry->CreateKey(root, path);
}

std::string RegistryGetValue(platform::Platform& p, RegRoot root, const std::string& path,
                             const std::string& name) {
  if (!IsValidRegistryTarget(root, path) || !p.registry) return {};
  auto value = p.registry->QueryValue(root, path, name);
  if (!value || value->data.size() > kValueBufferSize) return {};
  return TextOfValue(*value);
}

bool RegistrySetValue(platform::Platform& p, RegRoot root, const std::string& path,
                      const std::string& name, const std::string& text, RegType type) {
  if (!IsValidRegistryTarget(root, path) || !p.registry) return false;
  auto data = DataOfText(text, type);
  if (!data) return false;  // text that is not of the type's form writes nothing
  if (!p.registry->CreateKey(root, path)) return false;
  if (data->empty()) return p.registry->DeleteValue(root, path, name);
  return p.registry->SetValue(root, path, name, platform::RegValue{type, std::move(*data)});
}

}  // namespace pav::settings
