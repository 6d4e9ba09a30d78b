#pragma once
// File text and the program's text. In memory every text is UTF-8. A file is read as
// UTF-8 when it is valid UTF-8 (with or without a byte-order mark), as UTF-16 when it
// starts with a UTF-16 byte-order mark, and otherwise as Windows-1252, the code page of
// files written by older copies of the program.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pav::platform {

enum class TextEncoding { Utf8, Utf8Bom, Utf16Le, Utf16Be, Windows1252 };

TextEncoding DetectEncoding(std::string_view bytes);
// The byte-order mark that opens a file in this encoding ("" for Utf8 and Windows1252).
std::string_view ByteOrderMark(TextEncoding encoding);
// 2 for the UTF-16 encodings, 1 otherwise.
int CodeUnitSize(TextEncoding encoding);

// Bytes (without the byte-order mark) to UTF-8. Every byte of a Windows-1252 text maps
// to a character and back, the five unassigned ones to the control characters of the
// same number. A malformed UTF-8 or UTF-16 sequence becomes U+FFFD.
std::string DecodeText(std::string_view bytes, TextEncoding encoding);
// UTF-8 to bytes (without the byte-order mark); none when the encoding cannot hold a
// character of the text (only Windows-1252 can fail) or the text is not valid UTF-8.
std::optional<std::string> EncodeText(std::string_view utf8, TextEncoding encoding);
// A whole file: its encoding detected, its byte-order mark dropped, its text decoded.
std::string DecodeFile(std::string_view bytes);

bool IsValidUtf8(std::string_view text);
bool IsAscii(std::string_view text);

// ASCII letters mapped to one case, every other byte as it is: how names compare where the
// system ignores case only for ASCII (settings store keys and values, web addresses, the
// navigation filter's lists). The one place such folding is written.
constexpr char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string AsciiLowered(std::string_view text);
std::string AsciiUppered(std::string_view text);
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);

// Case mapping as the system's text functions do it for the letters of the Latin,
// Greek and Cyrillic alphabets; other characters stay as they are.
char32_t ToUpperChar(char32_t c);
std::string ToUpperText(std::string_view utf8);

// Reading UTF-8 one character at a time: the character at pos (U+FFFD for a malformed
// sequence) and pos moved past it.
char32_t NextCodePoint(std::string_view utf8, std::size_t& pos);
void AppendUtf8(std::string& out, char32_t c);

}  // namespace pav::platform
