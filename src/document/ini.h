#pragma once
// INI access: the thin layer over the platform's profile functions, and the section
// listing, which reads the file as plain text with its own line rules.

#include <string>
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
// One section as the file holds it: its name and its keys with their values, in file order.
struct IniSectionText {
  std::string name;
  std::vector<std::pair<std::string, std::string>> keys;
};
// Every section with its keys, read as the profile functions read them: names and values
// trimmed, the first section of a name and the first key of a name within it count (names
// without regard to ASCII case), comments and lines without "=" left out.
std::vector<IniSectionText> IniReadSections(platform::Platform& p, const std::string& file);
// Every section name in file order; names may hold any character but "]".
std::vector<std::string> IniSectionNames(platform::Platform& p, const std::string& file);
// Every section name in file order, each followed by separator.
std::string IniListSections(platform::Platform& p, const std::string& file,
                            const std::string& separator);

}  // namespace pav::document
