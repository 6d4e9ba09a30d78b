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

// A header is "[" first and the first "]" at the third character or later.
bool SectionName(const std::string& line, std::string& name) {
  if (line.empty() || line[0] != '[') return false;
  std::size_t close = line.find(']');
  if (close == std::string::npos || close < 2) return false;
  name = line.substr(1, close - 1);
  return true;
}

}  // namespace

std::string IniRead(platform::Platform& p, const std::string& section, const std::string& key,
                    const std::string& file) {
  if (p.profiles == nullptr) return "";
  return FirstCharacters(p.profiles->ReadString(section, key, file), kReadBufferChars - 1);
}

void IniWrite(platform::Platform& p, const std::string& section, const std::string& key,
              const std::string& value, const std::string& file) {
  if (IsBlank(section) || IsBlank(key) || p.profiles == nullptr) return;
  p.profiles->WriteString(section, key, value, file);
}

void IniFlush(platform::Platform& p, const std::string& file) {
  if (p.profiles != nullptr) p.profiles->Flush(file);
}

std::string IniListSections(platform::Platform& p, const std::string& file,
                            const std::string& separator) {
  std::optional<Bytes> bytes = p.files != nullptr ? p.files->ReadFile(file) : std::nullopt;
  if (!bytes) return "";
  std::string text = platform::DecodeFile(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  std::string result, name;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\r', start);
    if (end == std::string::npos) end = text.size();
    if (SectionName(TrimSpaces(text.substr(start, end - start)), name)) {
      result += name + separator;
    }
    start = end + 1;
    if (start < text.size() && text[start] == '\n') ++start;
  }
  return result;
}

}  // namespace pav::document
