#pragma once
// INI access: the thin layer over the platform's profile functions, and the section
// listing, which reads the file as plain text with its own line rules.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace pav::document {

// Empty when the file, the section or the key is missing; at most 19999 characters.
std::string IniRead(platform::Platform& p, const std::string& section, const std::string& key,
                    const std::string& file);
// Does nothing when section or key is empty or only spaces.
void IniWrite(platform::Platform& p, const std::string& section, const std::string& key,
              const std::string& value, const std::string& file);
void IniFlush(platform::Platform& p, const std::string& file);
// A section's keys with their values, in file order.
using IniKeys = std::vector<std::pair<std::string, std::string>>;
// The section's keys as the profile functions read them, from the engine's parse of the
// file: names and values trimmed, the first section of a name and the first key of a name
// within it count (names without regard to ASCII case). Empty when missing.
IniKeys IniReadSection(platform::Platform& p, const std::string& section, const std::string& file);
// The key's value in keys as IniRead gives it: empty when missing, at most 19999
// characters.
std::string IniValue(const IniKeys& keys, std::string_view key);
// The section names the profile functions see (lines end at CR LF, LF or CR), each once.
std::vector<std::string> IniReadSectionNames(platform::Platform& p, const std::string& file);
// Every section name in file order as the file's text has it (lines end at CR); names may
// hold any character but "]".
std::vector<std::string> IniSectionNames(platform::Platform& p, const std::string& file);
// Every section name in file order, each followed by separator.
std::string IniListSections(platform::Platform& p, const std::string& file,
                            const std::string& separator);

}  // namespace pav::document
