#pragma once
// INI access: the thin layer over the platform's profile functions, and the section
// listing, which reads the file as plain text with its own line rules.

#include <string>

#include "platform/platform.h"

namespace pav::document {

// Empty when the file, the section or the key is missing; at most 19999 characters.
std::string IniRead(platform::Platform& p, const std::string& section, const std::string& key,
                    const std::string& file);
// Does nothing when section or key is empty or only spaces.
void IniWrite(platform::Platform& p, const std::string& section, const std::string& key,
              const std::string& value, const std::string& file);
void IniFlush(platform::Platform& p, const std::string& file);
// Every section name in file order, each followed by separator.
std::string IniListSections(platform::Platform& p, const std::string& file,
                            const std::string& separator);

}  // namespace pav::document
