#include "platform/ini_document.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace pav::platform {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
  std::size_t first = 0, last = s.size();
  while (first < last && IsBlank(s[first])) ++first;
  while (last > first && IsBlank(s[last - 1])) --last;
  return s.substr(first, last - first);
}

// Names compare as the system's text functions fold them; an ASCII name, the usual
// kind, is folded without making a string.
std::string Fold(std::string_view name) {
  return ToUpperText(Trim(name));
}

bool SameName(std::string_view a, std::string_view b) {
  a = Trim(a);
  b = Trim(b);
  if (IsAscii(a) && IsAscii(b)) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    }
    return true;
  }
  return Fold(a) == Fold(b);
}

// FNV-1a over the folded name.
std::uint64_t HashOfName(std::string_view name) {
  name = Trim(name);
  std::uint64_t hash = 1469598103934665603ull;
  auto add = [&](char c) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  };
  if (IsAscii(name)) {
    for (char c : name) add(AsciiUpper(c));
  } else {
    for (char c : Fold(name)) add(c);
  }
  return hash;
}

bool HasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

// The code unit at i of a body in this encoding (UTF-16: two bytes, else one).
char32_t UnitAt(std::string_view body, std::size_t i, TextEncoding encoding) {
  auto byte = [&](std::size_t k) { return char32_t(static_cast<unsigned char>(body[k])); };
  if (encoding == TextEncoding::Utf16Le) return byte(i) | (byte(i + 1) << 8);
  if (encoding == TextEncoding::Utf16Be) return (byte(i) << 8) | byte(i + 1);
  return byte(i);
}

}  // namespace

IniDocument::IniDocument() = default;

IniDocument::IniDocument(std::string_view fileBytes) {
  Parse(fileBytes);
}

std::unique_ptr<IniDocument> IniDocument::Adopt(std::string fileBytes) {
  return std::unique_ptr<IniDocument>(new IniDocument(std::move(fileBytes), Adopting{}));
}

IniDocument::IniDocument(std::string fileBytes, Adopting) {
  if (DetectEncoding(fileBytes) != TextEncoding::Utf8) {
    Parse(fileBytes);
    return;
  }
  // Plain UTF-8 without a byte-order mark: its text is its bytes, taken as they are.
  encoding_ = TextEncoding::Utf8;
  text_ = std::move(fileBytes);
  Split(text_);
  BuildIndex();
}

void IniDocument::Parse(std::string_view fileBytes) {
  encoding_ = DetectEncoding(fileBytes);
  std::string_view body = fileBytes.substr(ByteOrderMark(encoding_).size());
  // A file read as plain UTF-8 was found valid as a whole: its text is its bytes. After a
  // UTF-8 byte-order mark the bytes may still be malformed: then they are decoded (each
  // bad sequence read as U+FFFD) and kept for the lines no change touches.
  rawKept_ =
      encoding_ != TextEncoding::Utf8 && !(encoding_ == TextEncoding::Utf8Bom && IsValidUtf8(body));
  if (rawKept_) {
    raw_ = std::string(body);
  } else {
    text_ = std::string(body);
  }
  Split(rawKept_ ? std::string_view(raw_) : std::string_view(text_));
  BuildIndex();
}

void IniDocument::Split(std::string_view body) {
  const std::size_t unit = static_cast<std::size_t>(CodeUnitSize(encoding_));
  bool endingSeen = false;
  std::size_t start = 0, i = 0;
  if (unit == 1) {
    // The exact number of lines: a vector that grows by doubling would, for a moment, hold
    // three times the lines it needs.
    // (exact for CR LF, LF or CR alone; a file that mixes them may grow once).
    const auto lf = std::count(body.begin(), body.end(), '\n');
    const auto cr = std::count(body.begin(), body.end(), '\r');
    const std::size_t count = static_cast<std::size_t>(std::max(lf, cr)) + 1;
    lines_.reserve(count);
  }
  auto finish = [&](std::size_t end, std::size_t next) {
    std::string_view ending = body.substr(end, next - end);
    std::string_view raw = body.substr(start, end - start);
    if (!ending.empty() && !endingSeen) {
      newline_ = rawKept_ ? DecodeText(ending, encoding_) : std::string(ending);
      endingSeen = true;
    }
    RawLine rawLine{static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(raw.size()),
                    static_cast<std::uint8_t>(ending.size())};
    if (rawKept_) {
      AddLine(DecodeText(raw, encoding_), DecodeText(ending, encoding_), rawLine);
    } else {
      AddLine(raw, ending, rawLine);
    }
    start = next;
  };
  if (unit == 1) {
    while (i < body.size()) {
      const char c = body[i];
      if (c == '\n') {
        finish(i, i + 1);
      } else if (c == '\r') {
        finish(i, i + (i + 1 < body.size() && body[i + 1] == '\n' ? 2 : 1));
      }
      i = start > i ? start : i + 1;
    }
  }
  while (unit == 2 && i + unit <= body.size()) {
    char32_t u = UnitAt(body, i, encoding_);
    if (u == '\n') {
      finish(i, i + unit);
    } else if (u == '\r') {
      bool crlf = i + 2 * unit <= body.size() && UnitAt(body, i + unit, encoding_) == '\n';
      finish(i, i + (crlf ? 2 : 1) * unit);
    }
    i = start > i ? start : i + unit;
  }
  if (start < body.size()) finish(body.size(), body.size());
}

// For a plain UTF-8 file text and ending already stand in text_ at the raw offsets; a
// decoded file's lines are appended to it.
void IniDocument::AddLine(std::string_view text, std::string_view ending, RawLine raw) {
  Line line;
  if (rawKept_) {
    line.start = static_cast<std::uint32_t>(text_.size());
    text_ += text;
    text_ += ending;
    rawLines_.push_back(raw);
  } else {
    line.start = raw.start;
  }
  line.length = static_cast<std::uint32_t>(text.size());
  line.endingLength = static_cast<std::uint8_t>(ending.size());
  Classify(line, text);
  lines_.push_back(line);
}

void IniDocument::Classify(Line& line, std::string_view text) const {
  std::string_view trimmed = Trim(text);
  line.kind = Kind::Other;
  if (trimmed.empty()) {
    line.kind = Kind::Blank;
  } else if (trimmed[0] == ';') {
    line.kind = Kind::Comment;
  } else if (trimmed[0] == '[') {
    std::size_t close = trimmed.find(']');
    if (close != std::string_view::npos && close >= 2) line.kind = Kind::Header;
  } else if (std::size_t eq = text.find('='); eq != std::string_view::npos) {
    if (!Trim(text.substr(0, eq)).empty()) {
      line.kind = Kind::Key;
      std::size_t value = eq + 1;
      while (value < text.size() && IsBlank(text[value])) ++value;
      line.valueStart = static_cast<std::uint32_t>(value == text.size() ? eq + 1 : value);
    }
  }
}

std::string_view IniDocument::Text(const Line& line) const {
  if (line.edit >= 0) return edits_[static_cast<std::size_t>(line.edit)].text;
  return std::string_view(text_).substr(line.start, line.length);
}

// The trimmed section name of a header, or key of a key line.
std::string_view IniDocument::Name(const Line& line) const {
  std::string_view text = Text(line);
  if (line.kind == Kind::Header) {
    std::string_view trimmed = Trim(text);
    return Trim(trimmed.substr(1, trimmed.find(']') - 1));
  }
  return Trim(text.substr(0, text.find('=')));
}

void IniDocument::BuildIndex() {
  sections_.clear();
  for (std::uint32_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Kind::Header) {
      if (!sections_.empty()) sections_.back().end = i;
      sections_.push_back(Section{i, i, static_cast<std::uint32_t>(lines_.size())});
    } else if (lines_[i].kind == Kind::Key && !sections_.empty()) {
      sections_.back().lastKey = i;
    }
  }
  std::size_t capacity = 16;
  while (capacity < sections_.size() * 2) capacity *= 2;
  buckets_.assign(capacity, 0);
  for (std::uint32_t s = 0; s < sections_.size(); ++s) {
    std::string_view name = Name(lines_[sections_[s].header]);
    // The first section of a name is the one read and written.
    for (std::uint32_t b = Bucket(name);; b = (b + 1) & (buckets_.size() - 1)) {
      if (buckets_[b] == 0) {
        buckets_[b] = s + 1;
        break;
      }
      if (SameName(Name(lines_[sections_[buckets_[b] - 1].header]), name)) break;
    }
  }
}

std::uint32_t IniDocument::Bucket(std::string_view name) const {
  return static_cast<std::uint32_t>(HashOfName(name) & (buckets_.size() - 1));
}

const IniDocument::Section* IniDocument::FindSection(std::string_view section) const {
  if (buckets_.empty()) return nullptr;
  for (std::uint32_t b = Bucket(section); buckets_[b] != 0; b = (b + 1) & (buckets_.size() - 1)) {
    const Section& s = sections_[buckets_[b] - 1];
    if (SameName(Name(lines_[s.header]), section)) return &s;
  }
  return nullptr;
}

std::optional<std::uint32_t> IniDocument::FindKey(const Section& section,
                                                  std::string_view key) const {
  for (std::uint32_t i = section.header + 1; i < section.end; ++i) {
    if (lines_[i].kind == Kind::Key && SameName(Name(lines_[i]), key)) return i;
  }
  return std::nullopt;
}

bool IniDocument::CanStore(std::string_view section, std::string_view key, std::string_view value) {
  return WhyNotStorable(section, key, value).empty();
}

std::string_view IniDocument::WhyNotStorable(std::string_view section, std::string_view key,
                                             std::string_view value) {
  std::string_view s = Trim(section), k = Trim(key);
  if (s.empty() || k.empty()) return "the section and the key must not be empty";
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) {
    return "the section, the key and the value must not hold a line break";
  }
  if (!IsValidUtf8(section) || !IsValidUtf8(key) || !IsValidUtf8(value)) {
    return "the section, the key and the value must be UTF-8 text";
  }
  if (s.find(']') != std::string_view::npos) return "the section must not contain ']'";
  if (k.find('=') != std::string_view::npos) return "the key must not contain '='";
  if (k[0] == '[' || k[0] == ';') return "the key must not begin with '[' or ';'";
  return {};
}

std::optional<std::string> IniDocument::Value(std::string_view section,
                                              std::string_view key) const {
  const Section* s = FindSection(section);
  if (s == nullptr) return std::nullopt;
  std::optional<std::uint32_t> line = FindKey(*s, key);
  if (!line) return std::nullopt;
  const Line& l = lines_[*line];
  return std::string(Trim(Text(l).substr(l.valueStart)));
}

std::vector<std::pair<std::string, std::string>> IniDocument::Keys(std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> keys;
  const Section* s = FindSection(section);
  if (s == nullptr) return keys;
  // A section holds a few keys, so a later line of a name is found by a scan of those
  // before; a long section folds its names into a set instead, so that it stays linear.
  constexpr std::size_t kScanned = 16;
  std::unordered_set<std::string> folded;
  keys.reserve(4);
  for (std::uint32_t i = s->header + 1; i < s->end; ++i) {
    const Line& l = lines_[i];
    if (l.kind != Kind::Key) continue;
    const std::string_view name = Name(l);
    bool seen = false;
    if (keys.size() < kScanned) {
      for (const auto& [key, value] : keys) seen = seen || SameName(key, name);
    } else {
      if (folded.empty()) {
        for (const auto& [key, value] : keys) folded.insert(Fold(key));
      }
      seen = !folded.insert(Fold(name)).second;
    }
    if (!seen) keys.emplace_back(name, Trim(Text(l).substr(l.valueStart)));
  }
  return keys;
}

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> names;
  names.reserve(sections_.size());
  for (const Section& s : sections_) {
    // A later section of a name is not the one the index finds.
    const std::string_view name = Name(lines_[s.header]);
    if (FindSection(name) == &s) names.emplace_back(name);
  }
  return names;
}

void IniDocument::SetLineText(std::uint32_t index, std::string text) {
  Line& line = lines_[index];
  std::string raw = Encode(text);
  Classify(line, text);
  if (line.edit < 0) {
    line.edit = static_cast<std::int32_t>(edits_.size());
    edits_.push_back({});
  }
  Edit& edit = edits_[static_cast<std::size_t>(line.edit)];
  edit.text = std::move(text);
  edit.raw = std::move(raw);
}

bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  const Section* found = FindSection(section);
  if (found == nullptr) {
    if (!lines_.empty()) EnsureEnding(static_cast<std::uint32_t>(lines_.size() - 1));
    // Appended piece by piece: GCC 12's optimiser warns falsely (-Wrestrict) about
    // "[" + std::string(...), which inserts at the front of a temporary.
    std::string header(1, '[');
    header.append(Trim(section));
    header += ']';
    InsertLine(static_cast<std::uint32_t>(lines_.size()), header);
    InsertLine(static_cast<std::uint32_t>(lines_.size()),
               std::string(Trim(key)) + "=" + std::string(value));
    BuildIndex();
    return true;
  }
  if (std::optional<std::uint32_t> line = FindKey(*found, key)) {
    std::string_view old = Text(lines_[*line]);
    std::string text = std::string(old.substr(0, lines_[*line].valueStart)) + std::string(value);
    if (text == old) return false;
    SetLineText(*line, std::move(text));
    return true;
  }
  const std::uint32_t after = found->lastKey;
  EnsureEnding(after);
  InsertLine(after + 1, std::string(Trim(key)) + "=" + std::string(value));
  BuildIndex();
  return true;
}

bool IniDocument::RemoveSection(std::string_view section) {
  bool removed = false;
  std::vector<Line> kept;
  std::vector<RawLine> keptRaw;
  kept.reserve(lines_.size());
  bool inside = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Kind::Header) inside = SameName(Name(lines_[i]), section);
    if (inside) {
      removed = true;
      continue;
    }
    kept.push_back(lines_[i]);
    if (rawKept_) keptRaw.push_back(rawLines_[i]);
  }
  if (!removed) return false;
  lines_ = std::move(kept);
  rawLines_ = std::move(keptRaw);
  BuildIndex();
  return true;
}

void IniDocument::InsertLine(std::uint32_t before, const std::string& text) {
  Line line;
  line.newEnding = true;
  lines_.insert(lines_.begin() + before, line);
  if (rawKept_) rawLines_.insert(rawLines_.begin() + before, RawLine{});
  SetLineText(before, text);
}

void IniDocument::EnsureEnding(std::uint32_t index) {
  Line& line = lines_[index];
  if (line.endingLength > 0 || line.newEnding) return;
  // A UTF-16 file cut after an odd byte: what follows must start on a whole code unit.
  if (rawKept_ && line.edit < 0 && rawLines_[index].length % CodeUnitSize(encoding_) != 0) {
    SetLineText(index, std::string(Text(line)));
  }
  lines_[index].newEnding = true;
}

std::string IniDocument::Encode(const std::string& text) {
  if (auto bytes = EncodeText(text, encoding_)) return *bytes;
  ConvertToUtf8();
  return text;
}

void IniDocument::ConvertToUtf8() {
  for (Edit& edit : edits_) edit.raw = edit.text;
  encoding_ = TextEncoding::Utf8;
  rawKept_ = false;
  raw_.clear();
  raw_.shrink_to_fit();
  rawLines_.clear();
}

void IniDocument::AppendRendered(std::string& out, std::uint32_t index) const {
  const Line& line = lines_[index];
  if (line.edit >= 0) {
    out += edits_[static_cast<std::size_t>(line.edit)].raw;
  } else if (rawKept_) {
    out.append(raw_, rawLines_[index].start, rawLines_[index].length);
  } else {
    out.append(text_, line.start, line.length);
  }
  if (line.newEnding) {
    out += rawKept_ ? EncodeText(newline_, encoding_).value_or(newline_) : newline_;
  } else if (rawKept_ && line.edit < 0) {
    out.append(raw_, rawLines_[index].start + rawLines_[index].length,
               rawLines_[index].endingLength);
  } else if (rawKept_) {
    // A changed line of a decoded file keeps its ending's bytes, re-encoded.
    std::string_view ending =
        std::string_view(text_).substr(line.start + line.length, line.endingLength);
    out += EncodeText(ending, encoding_).value_or(std::string(ending));
  } else {
    out.append(text_, line.start + line.length, line.endingLength);
  }
}

std::string IniDocument::Render() {
  std::string out(ByteOrderMark(encoding_));
  out.reserve(text_.size() + raw_.size() + 16);
  for (std::uint32_t i = 0; i < lines_.size(); ++i) AppendRendered(out, i);
  // Bytes that happen to be valid UTF-8 would be read back as UTF-8, not as this code page.
  if (encoding_ == TextEncoding::Windows1252 && !IsAscii(out) && IsValidUtf8(out)) {
    ConvertToUtf8();
    return Render();
  }
  return out;
}

}  // namespace pav::platform
