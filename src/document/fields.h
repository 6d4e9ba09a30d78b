#pragma once
// Field splitting and text replacement.

#include <string>

namespace pav::document {

// The n-th field (from 1) of text cut at separator; empty when there are fewer fields.
std::string NthField(const std::string& text, int n, const std::string& separator);
// As NthField, but a separator between quote characters does not cut; quotes stay.
std::string NthQuotedField(const std::string& text, int n, const std::string& separator,
                           const std::string& quote);
// Every occurrence of find replaced, left to right, without rescanning the replacement.
std::string ReplaceAll(const std::string& text, const std::string& find,
                       const std::string& replacement);
// Case-insensitive comparison as the system's text comparison does it.
bool EqualsIgnoreCase(const std::string& a, const std::string& b);
std::string ToUpper(const std::string& text);
std::string TrimSpaces(const std::string& text);  // blanks at both ends

}  // namespace pav::document
