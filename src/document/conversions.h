#pragma once
// Conversions between stored text and booleans or integers, used for INI values and
// registry values alike.

#include <cstdint>
#include <optional>
#include <string>

namespace pav::document {

bool ParseBool(const std::string& text, bool defaultValue);
std::int16_t ParseInt16(const std::string& text, std::int16_t defaultValue);
std::int32_t ParseInt32(const std::string& text, std::int32_t defaultValue);
std::string YesNo(bool flag);

// The whole text as a number (spaces, sign, digits, optional fraction; or "&h" hex);
// none when it is not one. ParseInt16/32 round it half to even and range-check it.
std::optional<double> ParseNumber(const std::string& text);
// The number at the start of the text, blanks ignored, 0 when it does not begin with one
// (the rule of the dialogs' number boxes).
double LeadingNumber(const std::string& text);
// Rounds to the nearest whole number, a half going to the even neighbour.
double RoundHalfEven(double value);

}  // namespace pav::document
