#pragma once
// One INI file in memory: its text once, its lines as offsets into it, and a hash index of
// its sections (a key is found by a scan of its section's few lines). Reading is a
// lookup; a change re-renders only the lines it touches, and every other line keeps its
// bytes. Memory: the file's text plus about 20 bytes a line.
//
// Rules (docs/ini-files.md): lines end at CR LF, LF or CR; names and values are trimmed
// of blanks (spaces, tabs); names match without regard to case; the first occurrence of
// a section or of a key within it is the one read and written; lines outside sections,
// blank lines, ";" comments and lines without "=" are kept and ignored.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text_encoding.h"

namespace pav::platform {

class IniDocument {
 public:
  // A file that does not exist yet: UTF-8, lines ended with CR LF.
  IniDocument();
  explicit IniDocument(std::string_view fileBytes);
  // The same, taking over the bytes, so that a plain UTF-8 file is held once, not twice.
  static std::unique_ptr<IniDocument> Adopt(std::string fileBytes);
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
  // The section's keys and values in file order, each name once (the line Value reads).
  std::vector<std::pair<std::string, std::string>> Keys(std::string_view section) const;
  // The names of the sections in file order, each name once (the section Value reads).
  std::vector<std::string> SectionNames() const;
  // Sets the key (see CanStore); false when the file already held exactly this line.
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  // Removes every section of that name with its lines; false when there was none.
  bool RemoveSection(std::string_view section);

  // The whole file's bytes. A Windows-1252 file becomes UTF-8 when a new line needs a
  // character that the code page lacks, or when its bytes would otherwise read as UTF-8.
  std::string Render();
  TextEncoding Encoding() const { return encoding_; }

 private:
  struct Adopting {};
  IniDocument(std::string fileBytes, Adopting);
  void Parse(std::string_view fileBytes);
  enum class Kind : std::uint8_t { Other, Blank, Comment, Header, Key };
  // A line as offsets into text_ (its decoded text and, right after it, its ending), or,
  // once changed, the index of its new text in edits_. 20 bytes, so that a file costs
  // about its own size again in lines.
  struct Line {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    std::uint32_t valueStart = 0;  // key lines: where the value begins, from start of text
    std::int32_t edit = -1;        // index in edits_, or -1
    std::uint8_t endingLength = 0;
    bool newEnding = false;  // ends with the file's newline now (it had none)
    Kind kind = Kind::Other;
  };
  // Where a line's bytes stand in raw_ (only for files that are not plain UTF-8).
  struct RawLine {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    std::uint8_t endingLength = 0;
  };
  struct Edit {
    std::string text;  // decoded
    std::string raw;   // in the file's encoding
  };
  struct Section {
    std::uint32_t header;   // line index
    std::uint32_t lastKey;  // the header while the section has no key
    std::uint32_t end;      // the line after the section's last
  };

  void Split(std::string_view body);
  void AddLine(std::string_view text, std::string_view ending, RawLine raw);
  void Classify(Line& line, std::string_view text) const;
  std::string_view Text(const Line& line) const;
  std::string_view Name(const Line& line) const;
  void BuildIndex();
  std::uint32_t Bucket(std::string_view foldedName) const;
  const Section* FindSection(std::string_view section) const;
  std::optional<std::uint32_t> FindKey(const Section& section, std::string_view key) const;
  std::string Encode(const std::string& text);
  void ConvertToUtf8();
  void SetLineText(std::uint32_t index, std::string text);
  void EnsureEnding(std::uint32_t index);
  void InsertLine(std::uint32_t before, const std::string& text);
  void AppendRendered(std::string& out, std::uint32_t index) const;

  TextEncoding encoding_ = TextEncoding::Utf8;
  bool rawKept_ = false;          // raw_ holds the file's bytes (not plain UTF-8)
  std::string newline_ = "\r\n";  // decoded; the first ending of the file
  std::string text_;              // every line's decoded text and ending, in order
  std::string raw_;               // the file's bytes after the byte-order mark
  std::vector<Line> lines_;
  std::vector<RawLine> rawLines_;  // parallel to lines_ while rawKept_
  std::vector<Edit> edits_;
  std::vector<Section> sections_;
  std::vector<std::uint32_t> buckets_;  // open addressing: section index + 1, 0 for none
};

}  // namespace pav::platform
