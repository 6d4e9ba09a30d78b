#include "platform/ini_document.h"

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

std::string Fold(std::string_view name) {
  return ToUpperText(Trim(name));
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

IniDocument::IniDocument(std::string_view fileBytes) : encoding_(DetectEncoding(fileBytes)) {
  Split(fileBytes.substr(ByteOrderMark(encoding_).size()));
  Section* current = nullptr;
  for (auto line = lines_.begin(); line != lines_.end(); ++line) Index(line, current);
}

void IniDocument::Split(std::string_view body) {
  const std::size_t unit = static_cast<std::size_t>(CodeUnitSize(encoding_));
  bool endingSeen = false;
  std::size_t start = 0, i = 0;
  auto finish = [&](std::size_t end, std::size_t next) {
    std::string ending(body.substr(end, next - end));
    std::string raw(body.substr(start, end - start));
    if (!ending.empty() && !endingSeen) {
      newline_ = DecodeText(ending, encoding_);
      endingSeen = true;
    }
    Line line;
    // A file read as plain UTF-8 was found valid as a whole: its lines need no decoding.
    line.text = encoding_ == TextEncoding::Utf8 ? raw : DecodeText(raw, encoding_);
    line.raw = std::move(raw);
    line.ending = std::move(ending);
    Classify(line);
    lines_.push_back(std::move(line));
    start = next;
  };
  while (i + unit <= body.size()) {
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

void IniDocument::Classify(Line& line) const {
  std::string_view text = line.text;
  std::string_view trimmed = Trim(text);
  line.kind = Kind::Other;
  line.name.clear();
  if (trimmed.empty()) {
    line.kind = Kind::Blank;
  } else if (trimmed[0] == ';') {
    line.kind = Kind::Comment;
  } else if (trimmed[0] == '[') {
    std::size_t close = trimmed.find(']');
    if (close != std::string_view::npos && close >= 2) {
      line.kind = Kind::Header;
      line.name = Trim(trimmed.substr(1, close - 1));
    }
  } else if (std::size_t eq = text.find('='); eq != std::string_view::npos) {
    std::string_view key = Trim(text.substr(0, eq));
    if (!key.empty()) {
      line.kind = Kind::Key;
      line.name = key;
      std::size_t value = eq + 1;
      while (value < text.size() && IsBlank(text[value])) ++value;
      line.valueStart = value == text.size() ? eq + 1 : value;
    }
  }
}

void IniDocument::Index(LineList::iterator line, Section*& current) {
  if (line->kind == Kind::Header) {
    sections_.push_back(Section{line, line, {}});
    byName_[Fold(line->name)].push_back(std::prev(sections_.end()));
    current = &sections_.back();
  } else if (line->kind == Kind::Key && current != nullptr) {
    current->keys.try_emplace(Fold(line->name), line);
    current->lastKey = line;
  }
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

const IniDocument::Section* IniDocument::FindSection(std::string_view section) const {
  auto found = byName_.find(Fold(section));
  return found == byName_.end() ? nullptr : &*found->second.front();
}

IniDocument::Section* IniDocument::FindSection(std::string_view section) {
  return const_cast<Section*>(std::as_const(*this).FindSection(section));
}

std::optional<std::string> IniDocument::Value(std::string_view section,
                                              std::string_view key) const {
  const Section* s = FindSection(section);
  if (s == nullptr) return std::nullopt;
  auto line = s->keys.find(Fold(key));
  if (line == s->keys.end()) return std::nullopt;
  const std::string& text = line->second->text;
  return std::string(Trim(std::string_view(text).substr(line->second->valueStart)));
}

bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  Section* s = FindSection(section);
  if (s == nullptr) {
    AppendSection(section, key, value);
    return true;
  }
  auto found = s->keys.find(Fold(key));
  if (found != s->keys.end()) {
    Line& line = *found->second;
    std::string text = line.text.substr(0, line.valueStart) + std::string(value);
    if (text == line.text) return false;
    line.raw = Encode(text);
    line.text = std::move(text);
    return true;
  }
  EnsureEnding(*s->lastKey);
  auto line = InsertLine(std::next(s->lastKey), std::string(Trim(key)) + "=" + std::string(value));
  s->keys.emplace(Fold(key), line);
  s->lastKey = line;
  return true;
}

void IniDocument::AppendSection(std::string_view section, std::string_view key,
                                std::string_view value) {
  if (!lines_.empty()) EnsureEnding(lines_.back());
  Section* current = nullptr;
  // Appended piece by piece: GCC 12's optimiser warns falsely (-Wrestrict) about
  // "[" + std::string(...), which inserts at the front of a temporary.
  std::string header(1, '[');
  header.append(Trim(section));
  header += ']';
  Index(InsertLine(lines_.end(), header), current);
  Index(InsertLine(lines_.end(), std::string(Trim(key)) + "=" + std::string(value)), current);
}

bool IniDocument::RemoveSection(std::string_view section) {
  auto found = byName_.find(Fold(section));
  if (found == byName_.end()) return false;
  for (SectionList::iterator s : found->second) {
    auto line = s->header;
    do line = lines_.erase(line);
    while (line != lines_.end() && line->kind != Kind::Header);
    sections_.erase(s);
  }
  byName_.erase(found);
  return true;
}

IniDocument::LineList::iterator IniDocument::InsertLine(LineList::iterator before,
                                                        const std::string& text) {
  Line line;
  line.raw = Encode(text);
  line.ending = Encode(newline_);
  line.text = text;
  Classify(line);
  return lines_.insert(before, std::move(line));
}

void IniDocument::EnsureEnding(Line& line) {
  if (!line.ending.empty()) return;
  // A UTF-16 file cut after an odd byte: what follows must start on a whole code unit.
  if (line.raw.size() % CodeUnitSize(encoding_) != 0) line.raw = Encode(line.text);
  line.ending = Encode(newline_);
}

std::string IniDocument::Encode(const std::string& text) {
  if (auto bytes = EncodeText(text, encoding_)) return *bytes;
  ConvertToUtf8();
  return text;
}

void IniDocument::ConvertToUtf8() {
  for (Line& line : lines_) {
    line.raw = line.text;
    line.ending = DecodeText(line.ending, encoding_);
  }
  encoding_ = TextEncoding::Utf8;
}

std::string IniDocument::Render() {
  std::string out(ByteOrderMark(encoding_));
  for (const Line& line : lines_) {
    out += line.raw;
    out += line.ending;
  }
  // Bytes that happen to be valid UTF-8 would be read back as UTF-8, not as this code page.
  if (encoding_ == TextEncoding::Windows1252 && !IsAscii(out) && IsValidUtf8(out)) {
    ConvertToUtf8();
    return Render();
  }
  return out;
}

}  // namespace pav::platform
