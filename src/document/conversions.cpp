#include "document/conversions.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "document/fields.h"

namespace pav::document {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool StartsWithHexPrefix(const std::string& s, std::size_t pos) {
  return pos + 1 < s.size() && s[pos] == '&' && (s[pos + 1] == 'h' || s[pos + 1] == 'H');
}

// "&h" and up to eight hex digits; a pattern with its top bit set is the 32-bit two's
// complement (&hFFFFFFFF is -1), as the registry layer's numbers come back.
std::optional<double> ParseHex(const std::string& digits) {
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    if (!IsHexDigit(c)) return std::nullopt;
  }
  std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  return static_cast<double>(static_cast<std::int32_t>(value));
}

// A sign, digits and an optional fraction, with at least one digit: the whole text.
std::optional<double> ParseDecimal(const std::string& s) {
  std::size_t pos = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
  std::size_t digits = 0;
  while (pos < s.size() && IsDigit(s[pos])) ++pos, ++digits;
  if (pos < s.size() && s[pos] == '.') {
    ++pos;
    while (pos < s.size() && IsDigit(s[pos])) ++pos, ++digits;
  }
  if (digits == 0 || pos != s.size()) return std::nullopt;
  std::string plain = s[0] == '+' ? s.substr(1) : s;
  double value = 0;
  auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (ec != std::errc() || end != plain.data() + plain.size()) return std::nullopt;
  return value;
}

template <typename Int>
Int ParseInteger(const std::string& text, Int defaultValue) {
  std::optional<double> number = ParseNumber(text);
  if (!number) return defaultValue;
  double rounded = RoundHalfEven(*number);
  if (rounded < std::numeric_limits<Int>::min() || rounded > std::numeric_limits<Int>::max()) {
    return defaultValue;
  }
  return static_cast<Int>(rounded);
}

}  // namespace

bool ParseBool(const std::string& text, bool defaultValue) {
  std::string word = ToUpper(TrimSpaces(text));
  for (const char* t : {"1", "-1", "ON", "YES", "TRUE"}) {
    if (word == t) return true;
  }
  for (const char* f : {"OFF", "0", "NO", "FALSE"}) {
    if (word == f) return false;
  }
  return defaultValue;
}

std::int16_t ParseInt16(const std::string& text, std::int16_t defaultValue) {
  return ParseInteger<std::int16_t>(text, defaultValue);
}

std::int32_t ParseInt32(const std::string& text, std::int32_t defaultValue) {
  return ParseInteger<std::int32_t>(text, defaultValue);
}

std::string YesNo(bool flag) {
  return flag ? "Yes" : "No";
}

std::optional<double> ParseNumber(const std::string& text) {
  std::string s = TrimSpaces(text);
  if (StartsWithHexPrefix(s, 0)) return ParseHex(s.substr(2));
  return ParseDecimal(s);
}

double LeadingNumber(const std::string& text) {
  std::string s;  // the text without blanks, which the rule skips wherever they stand
  for (char c : text) {
    if (c != ' ' && c != '\t') s.push_back(c);
  }
  if (StartsWithHexPrefix(s, 0)) {
    std::size_t end = 2;
    while (end < s.size() && end < 10 && IsHexDigit(s[end])) ++end;
    return ParseHex(s.substr(2, end - 2)).value_or(0);
  }
  std::size_t end = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
  while (end < s.size() && IsDigit(s[end])) ++end;
  if (end < s.size() && s[end] == '.') {
    ++end;
    while (end < s.size() && IsDigit(s[end])) ++end;
  }
  return ParseDecimal(s.substr(0, end)).value_or(0);
}

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  double below = std::floor(value);
  double rest = value - below;
  if (rest > 0.5) return below + 1;
  if (rest < 0.5) return below;
  return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

}  // namespace pav::document
