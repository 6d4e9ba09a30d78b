#include "document/fields.h"

#include "platform/text_encoding.h"

namespace pav::document {
namespace {

// Position of the next separator at or after pos, outside quotes when quote is given;
// npos when there is none.
std::size_t NextSeparator(const std::string& text, std::size_t pos, const std::string& separator,
                          const std::string& quote) {
  if (quote.empty()) return text.find(separator, pos);
  bool inside = false;
  for (std::size_t i = pos; i < text.size(); ++i) {
    if (text.compare(i, quote.size(), quote) == 0) {
      inside = !inside;
      i += quote.size() - 1;
    } else if (!inside && text.compare(i, separator.size(), separator) == 0) {
      return i;
    }
  }
  return std::string::npos;
}

std::string Field(const std::string& text, int n, const std::string& separator,
                  const std::string& quote) {
  if (text.empty() || separator.empty() || n < 1) return "";
  std::string scanned = text.ends_with(separator) ? text : text + separator;
  std::size_t start = 0;
  for (int field = 1;; ++field) {
    std::size_t end = NextSeparator(scanned, start, separator, quote);
    if (end == std::string::npos) return "";
    if (field == n) return scanned.substr(start, end - start);
    start = end + separator.size();
  }
}

}  // namespace

std::string NthField(const std::string& text, int n, const std::string& separator) {
  return Field(text, n, separator, "");
}

std::string NthQuotedField(const std::string& text, int n, const std::string& separator,
                           const std::string& quote) {
  return Field(text, n, separator, quote);
}

std::string ReplaceAll(const std::string& text, const std::string& find,
                       const std::string& replacement) {
  if (text.empty() || find.empty()) return text;
  std::string result;
  std::size_t pos = 0;
  for (std::size_t hit; (hit = text.find(find, pos)) != std::string::npos;
       pos = hit + find.size()) {
    result.append(text, pos, hit - pos);
    result += replacement;
  }
  result.append(text, pos);
  return result;
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
  return a == b || ToUpper(a) == ToUpper(b);
}

std::string ToUpper(const std::string& text) {
  return platform::ToUpperText(text);
}

std::string TrimSpaces(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace pav::document
