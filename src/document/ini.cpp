#include "document/ini.h"

#include "document/fields.h"
#include "platform/text_encoding.h"

namespace pav::document {
namespace {

// The platform call reads into a buffer of this many characters, one kept for the end.
constexpr std::size_t kReadBufferChars = 20000;

bool IsBlank(const std::string& name) {
  return TrimSpaces(name).empty();
}

// The text cut after at most maxChars characters, never inside one.
std::string FirstCharacters(const std::string& text, std::size_t maxChars) {
  std::size_t pos = 0;
  for (std::size_t chars = 0; pos < text.size() && chars < maxChars; ++chars) {
    platform::NextCodePoint(text, pos);
  }
  return text.substr(0, pos);
}

// A header is "[" first and the first "]" at the third character or later; spaces
// around the line do not count.
bool SectionName(std::string_view line, std::string_view& name) {
  std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos || line[first] != '[') return false;
  line.remove_prefix(first);
  std::size_t close = line.find(']');
  if (close == std::string_view::npos || close < 2) return false;
  name = line.substr(1, close - 1);
  return true;
}

}  // namespace

std::string IniRead(platform::Platform& p, const std::string& section, const std::string& key,
                    const std::string& file) {
  if (p.profiles == nullptr) return "";
  std::string value = p.profiles->ReadString(section, key, file);
  // No character is shorter than a byte: a value of fewer bytes needs no cut.
  if (value.size() < kReadBufferChars) return value;
  return FirstCharacters(value, kReadBufferChars - 1);
}

void IniWrite(platform::Platform& p, const std::string& section, const std::string& key,
              const std::string& value, const std::string& file) {
  if (IsBlank(section) || IsBlank(key) || p.profiles == nullptr) return;
  p.profiles->WriteString(section, key, value, file);
}

void IniFlush(platform::Platform& p, const std::string& file) {
  if (p.profiles != nullptr) p.profiles->Flush(file);
}

IniKeys IniReadSection(platform::Platform& p, const std::string& section, const std::string& file) {
  if (p.profiles == nullptr) return {};
  return p.profiles->ReadSection(section, file);
}

std::string IniValue(const IniKeys& keys, std::string_view key) {
  for (const auto& [name, value] : keys) {
    if (!platform::EqualsIgnoringAsciiCase(name, key)) continue;
    if (value.size() < kReadBufferChars) return value;
    return FirstCharacters(value, kReadBufferChars - 1);
  }
  return "";
}

std::vector<std::string> IniReadSectionNames(platform::Platform& p, const std::string& file) {
  if (p.profiles == nullptr) return {};
  return p.profiles->ReadSectionNames(file);
}

std::vector<std::string> IniSectionNames(platform::Platform& p, const std::string& file) {
  std::optional<Bytes> bytes = p.files != nullptr ? p.files->ReadFile(file) : std::nullopt;
  if (!bytes) return {};
  const std::string_view raw(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  // Plain UTF-8 is read where it stands; other encodings are decoded first.
  std::string decoded;
  if (platform::DetectEncoding(raw) != platform::TextEncoding::Utf8) {
    decoded = platform::DecodeFile(raw);
  }
  std::vector<std::string> names;
  std::string_view all = decoded.empty() ? raw : std::string_view(decoded), name;
  for (std::size_t start = 0; start < all.size();) {
    std::size_t end = all.find('\r', start);
    if (end == std::string::npos) end = all.size();
    if (SectionName(all.substr(start, end - start), name)) names.emplace_back(name);
    start = end + 1;
    if (start < all.size() && all[start] == '\n') ++start;
  }
  return names;
}

std::string IniListSections(platform::Platform& p, const std::string& file,
                            const std::string& separator) {
  std::string result;
  for (const std::string& name : IniSectionNames(p, file)) {
    result += name;
    result += separator;
  }
  return result;
}

}  // namespace pav::document
