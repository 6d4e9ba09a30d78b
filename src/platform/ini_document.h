#pragma once
// One INI file in memory: its lines as they stand in the file (bytes and decoded text),
// with an index of sections and keys. Reading is a lookup; a change re-renders only the
// lines it touches, and every other line keeps its bytes.
//
// Rules (docs/ini-files.md): lines end at CR LF, LF or CR; names and values are trimmed
// of blanks (spaces, tabs); names match without regard to case; the first occurrence of
// a section or of a key within it is the one read and written; lines outside sections,
// blank lines, ";" comments and lines without "=" are kept and ignored.

#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/text_encoding.h"

namespace pav::platform {

class IniDocument {
 public:
  // A file that does not exist yet: UTF-8, lines ended with CR LF.
  IniDocument();
  explicit IniDocument(std::string_view fileBytes);
  IniDocument(const IniDocument&) = delete;
  IniDocument& operator=(const IniDocument&) = delete;

  // Whether the names and the value can be written so that they read back as given:
  // no line breaks, valid UTF-8, a section without "]", a key without "=" that does not
  // begin with "[" or ";", and neither name blank.
  static bool CanStore(std::string_view section, std::string_view key, std::string_view value);
  // Why CanStore is false, as a phrase ("the key must not contain '='"); empty when true.
  static std::string_view WhyNotStorable(std::string_view section, std::string_view key,
                                         std::string_view value);

  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  // Sets the key (see CanStore); false when the file already held exactly this line.
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  // Removes every section of that name with its lines; false when there was none.
  bool RemoveSection(std::string_view section);

  // The whole file's bytes. A Windows-1252 file becomes UTF-8 when a new line needs a
  // character that the code page lacks, or when its bytes would otherwise read as UTF-8.
  std::string Render();
  TextEncoding Encoding() const { return encoding_; }

 private:
  enum class Kind { Other, Blank, Comment, Header, Key };
  struct Line {
    std::string raw;     // the line's bytes in the file's encoding, without its ending
    std::string ending;  // the ending's bytes; empty for a last line without one
    std::string text;    // decoded
    Kind kind = Kind::Other;
    std::string name;            // trimmed section name or key
    std::size_t valueStart = 0;  // key lines: where the value begins in text
  };
  using LineList = std::list<Line>;
  struct Section {
    LineList::iterator header;
    LineList::iterator lastKey;  // the header while the section has no key
    std::unordered_map<std::string, LineList::iterator> keys;  // folded key -> first line
  };
  using SectionList = std::list<Section>;

  void Split(std::string_view body);
  void Index(LineList::iterator line, Section*& current);
  Line MakeLine(std::string text, std::string ending);
  void Classify(Line& line) const;
  std::string Encode(const std::string& text);
  void ConvertToUtf8();
  Section* FindSection(std::string_view section);
  const Section* FindSection(std::string_view section) const;
  void EnsureEnding(Line& line);
  LineList::iterator InsertLine(LineList::iterator before, const std::string& text);
  void AppendSection(std::string_view section, std::string_view key, std::string_view value);

  TextEncoding encoding_ = TextEncoding::Utf8;
  std::string newline_ = "\r\n";  // decoded; the first ending of the file
  LineList lines_;
  SectionList sections_;
  std::unordered_map<std::string, std::vector<SectionList::iterator>> byName_;
};

}  // namespace pav::platform
