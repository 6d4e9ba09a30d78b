#pragma once
// The registry layer: every registry access of the program goes through it. Values come
// back as text: REG_SZ as its text, REG_BINARY and REG_DWORD in the "&h" forms.

#include <optional>
#include <string>

#include "platform/platform.h"

namespace pav::settings {

using platform::RegRoot;
using platform::RegType;

// Registry data as text and back: two upper-case hexadecimal digits per byte in stored
// order, and the reverse, where spaces and commas are dropped first and a final single
// digit is a byte of its own. None when the text holds anything else.
std::string HexOfBytes(const Bytes& data);
std::optional<Bytes> BytesOfHex(const std::string& text);
// A double word's four stored bytes from decimal text (a sign allowed) or the "&h" form.
std::optional<Bytes> DwordOfText(const std::string& text);

// Roots allowed: all predefined keys but HKEY_PERFORMANCE_DATA; the path must not be empty.
bool IsValidRegistryTarget(RegRoot root, const std::string& path);
bool RegistryKeyExists(platform::Platform& p, RegRoot root, const std::string& path);
bool RegistryCreateKey(platform::Platform& p, RegRoot root, const std::string& path);
std::string RegistryGetValue(platform::Platform& p, RegRoot root, const std::string& path,
                             const std::string& name);
// REG_BINARY takes bare hexadecimal digits; empty data deletes the value.
bool RegistrySetValue(platform::Platform& p, RegRoot root, const std::string& path,
                      const std::string& name, const std::string& text, RegType type);

}  // namespace pav::settings
