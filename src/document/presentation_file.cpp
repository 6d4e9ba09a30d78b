#include "document/presentation_file.h"

#include <string_view>

#include "document/conversions.h"
#include "document/fields.h"
#include "document/ini.h"
#include "platform/text_encoding.h"

namespace pav::document {
namespace {

constexpr std::string_view kOptionsSection = "Pavix";
constexpr std::string_view kLineEnd = "\r\n";

bool HasPrefixIgnoreCase(const std::string& name, std::string_view upperPrefix) {
  // Names are ASCII as a rule, and those are compared where they stand; any other is folded
  // as the profile functions fold names.
  if (platform::IsAscii(name)) return platform::StartsWithIgnoringAsciiCase(name, upperPrefix);
  return ToUpper(name.substr(0, upperPrefix.size())) == upperPrefix;
}

// Nothing but blanks: such a file holds no presentation, so filling it loses nothing. Any
// other content (a damaged file, one in an encoding the reader does not see sections in)
// is the user's and must not be overwritten.
bool IsBlankFile(FileAccess fs, const std::string& path) {
  std::optional<Bytes> bytes = fs.platform.files->ReadFile(path);
  if (!bytes) return false;
  for (unsigned char c : *bytes) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

// The options a save writes from the model; every other key of the section is kept.
constexpr std::string_view kWrittenOptions[] = {
    "HOMEURL",   "AUTOHOME", "AUTOLOOP",    "DEFAULTTIME",
    "MAXTIME",   "REFRESH",  "ONMOUSEMOVE", "RESTRICTALLREQUESTS",
    "SHOWINTRO", "SCREENOFF"};
// The keys of an entry that the model holds.
constexpr std::string_view kPageKeys[] = {"URL",      "DEFAULTTIME", "TIME",
                                          "SHOWDAYS", "SHOWTIMES",   "SHOWDATES"};
constexpr std::string_view kAddressKeys[] = {"URL"};

template <std::size_t N>
OtherKeys KeysBut(const IniKeys& keys, const std::string_view (&known)[N]) {
  OtherKeys other;
  for (const auto& [key, value] : keys) {
    bool isKnown = false;
    for (std::string_view k : known) isKnown = isKnown || platform::EqualsIgnoringAsciiCase(key, k);
    if (!isKnown) other.emplace_back(key, value);
  }
  return other;
}

void ReadOptions(const IniKeys& keys, Presentation& p, const LoadOptions& options) {
  auto key = [&keys](const char* name) { return TrimSpaces(IniValue(keys, name)); };
  p.HomeURL = key("HomeURL");
  if (p.HomeURL.empty()) p.HomeURL = "about:blank";
  p.AutoHome = ParseBool(key("AutoHome"), false);
  p.AutoLoop = ParseBool(key("AutoLoop"), true);
  p.DefaultTime = options.snap ? 1 : ParseInt32(key("DefaultTime"), 10);
  p.WaitComplete = ParseBool(key("WaitComplete"), true);
  p.MaxTime = ParseInt32(key("MaxTime"), options.screenSaveTimeOut);
  p.AllowRestrictions = ParseBool(key("AllowRestrictions"), true);
  p.RestrictAllRequests = ParseBool(key("RestrictAllRequests"), false);
  p.Refresh = ParseInt32(key("Refresh"), 10);
  p.PlayOffline = ParseBool(key("PlayOffline"), false);
  p.ShowIntro = ParseBool(key("ShowIntro"), true);
  // Any other value is the black page, the mode that needs nothing of the monitor.
  p.ScreenOff = platform::EqualsIgnoringAsciiCase(key("ScreenOff"), "PowerOff")
                    ? ScreenOffMode::PowerOff
                    : ScreenOffMode::Black;
  p.OtherOptions = KeysBut(keys, kWrittenOptions);
}

PageItem ReadPage(const IniKeys& keys, const Presentation& p) {
  PageItem page;
  page.URL = IniValue(keys, "URL");
  page.UseDefaultTime = ParseBool(IniValue(keys, "DefaultTime"), true);
  page.Time = ParseInt32(IniValue(keys, "Time"), p.DefaultTime);
  page.Schedule = {TrimSpaces(IniValue(keys, "ShowDays")), TrimSpaces(IniValue(keys, "ShowTimes")),
                   TrimSpaces(IniValue(keys, "ShowDates"))};
  page.Other = KeysBut(keys, kPageKeys);
  return page;
}

AddressItem ReadAddress(const IniKeys& keys) {
  AddressItem item{IniValue(keys, "URL")};
  item.Other = KeysBut(keys, kAddressKeys);
  return item;
}

// Entries are recognised by the name's prefix and taken in file order; the model holds
// at most kMaxListEntries of each kind, so further sections are not read. Each section
// is one lookup in the engine's parse, which gives the model's keys and the kept ones.
void ReadLists(FileAccess fs, Presentation& p, const std::vector<std::string>& sections) {
  p.Pages.clear();
  p.Includes.clear();
  p.Excludes.clear();
  auto keysOf = [&](const std::string& name) {
    return IniReadSection(fs.platform, name, p.FilePath);
  };
  for (const std::string& name : sections) {
    if (HasPrefixIgnoreCase(name, "PAGE")) {
      if (p.Pages.size() < kMaxListEntries) p.Pages.push_back(ReadPage(keysOf(name), p));
    } else if (HasPrefixIgnoreCase(name, "INCLUDE")) {
      if (p.Includes.size() < kMaxListEntries) p.Includes.push_back(ReadAddress(keysOf(name)));
    } else if (HasPrefixIgnoreCase(name, "EXCLUDE")) {
      if (p.Excludes.size() < kMaxListEntries) p.Excludes.push_back(ReadAddress(keysOf(name)));
    }
  }
}

// Whole sections that are neither options, entries nor tool bar sections, so that a save
// keeps them.
void ReadOtherSections(FileAccess fs, Presentation& p) {
  p.OtherSections.clear();
  for (const std::string& name : IniReadSectionNames(fs.platform, p.FilePath)) {
    if (platform::EqualsIgnoringAsciiCase(name, kOptionsSection) ||
        HasPrefixIgnoreCase(name, "PAGE") || HasPrefixIgnoreCase(name, "INCLUDE") ||
        HasPrefixIgnoreCase(name, "EXCLUDE") || HasPrefixIgnoreCase(name, "TOOL")) {
      continue;
    }
    p.OtherSections.emplace_back(name, IniReadSection(fs.platform, name, p.FilePath));
  }
}

void AppendLine(std::string& text, std::string_view line) {
  text += line;
  text += kLineEnd;
}

void AppendSection(std::string& text, const IniSection& section) {
  // "[]" is no header: a kept section whose name is blank is written as "[ ]", which
  // reads back as the same blank name.
  AppendLine(text, "[" + (section.name.empty() ? std::string(" ") : section.name) + "]");
  for (const auto& [key, value] : section.keys) AppendLine(text, key + "=" + value);
}

IniSection PageSection(const PageItem& page, std::size_t number, std::int32_t defaultTime) {
  IniSection section{"Page" + std::to_string(number), {{"URL", page.URL}}};
  if (!page.UseDefaultTime) {
    section.keys.push_back({"DefaultTime", "False"});
    if (page.Time != defaultTime) section.keys.push_back({"Time", std::to_string(page.Time)});
  }
  // Each written only when set: older readers keep ignoring them as unknown keys.
  const PageSchedule& schedule = page.Schedule;
  if (!schedule.Days.empty()) section.keys.push_back({"ShowDays", schedule.Days});
  if (!schedule.Times.empty()) section.keys.push_back({"ShowTimes", schedule.Times});
  if (!schedule.Dates.empty()) section.keys.push_back({"ShowDates", schedule.Dates});
  section.keys.insert(section.keys.end(), page.Other.begin(), page.Other.end());
  return section;
}

void AppendAddressSections(std::string& text, const std::vector<AddressItem>& list,
                           const std::string& prefix) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    IniSection section{prefix + std::to_string(i + 1), {{"URL", list[i].URL}}};
    section.keys.insert(section.keys.end(), list[i].Other.begin(), list[i].Other.end());
    AppendSection(text, section);
  }
}

Bytes ToBytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

}  // namespace

std::string PresentationFileText(const Presentation& p, const SaveContent& content) {
  std::string text;
  AppendLine(text, ";This is a Pavorel file");
  AppendLine(text, ";To play this file as a screen saver, get the software at:");
  AppendLine(text, ";    " + content.webSiteAddress);
  IniSection options{std::string(kOptionsSection),
                     {{"HomeURL", p.HomeURL},
                      {"AutoHome", YesNo(p.AutoHome)},
                      {"AutoLoop", YesNo(p.AutoLoop)},
                      {"DefaultTime", std::to_string(p.DefaultTime)},
                      {"MaxTime", std::to_string(p.MaxTime)},
                      {"Refresh", std::to_string(p.Refresh)},
                      {"OnMouseMove", std::to_string(content.onMouseMove)}}};
  // Written only when set: the files of shows that never use it stay as they were.
  if (p.RestrictAllRequests) options.keys.push_back({"RestrictAllRequests", YesNo(true)});
  if (!p.ShowIntro) options.keys.push_back({"ShowIntro", YesNo(false)});
  if (p.ScreenOff == ScreenOffMode::PowerOff) options.keys.push_back({"ScreenOff", "PowerOff"});
  options.keys.insert(options.keys.end(), p.OtherOptions.begin(), p.OtherOptions.end());
  AppendSection(text, options);
  for (std::size_t i = 0; i < p.Pages.size(); ++i) {
    AppendSection(text, PageSection(p.Pages[i], i + 1, p.DefaultTime));
  }
  AppendAddressSections(text, p.Includes, "Include");
  AppendAddressSections(text, p.Excludes, "Exclude");
  for (const IniSection& section : content.toolSections) AppendSection(text, section);
  for (const auto& [name, keys] : p.OtherSections) AppendSection(text, {name, keys});
  return text;
}

void LoadPresentation(FileAccess fs, Presentation& p, const LoadOptions& options) {
  IniFlush(fs.platform, p.FilePath);
  p.IsDefaultFile = ToUpper(p.FilePath) == ToUpper(options.defaultPresentationPath);
  // Taken as a list, not a joined string: a section name may hold a comma.
  std::vector<std::string> names;
  if (FileExists(fs, p.FilePath)) {
    names = IniSectionNames(fs.platform, p.FilePath);
    // The list is not taken again after this write: this load sees the default text's
    // home page but none of its pages, which appear at the next load.
    if (options.fillBlankFile && names.empty() && IsBlankPresentationFile(fs, p.FilePath)) {
      WriteDefaultPresentation(fs, p.FilePath, options.helpPages);
    }
  }
  const IniKeys optionKeys = IniReadSection(fs.platform, std::string(kOptionsSection), p.FilePath);
  ReadOptions(optionKeys, p, options);
  ReadLists(fs, p, names);
  ReadOtherSections(fs, p);
  p.CurrentPage = ParseInt32(TrimSpaces(IniValue(optionKeys, "FirstPage")), 1);
  if (options.afterLoad) options.afterLoad();
  p.Changed = false;
}

bool WritePresentationFile(FileAccess fs, Presentation& p, const std::string& path,
                           const SaveContent& content) {
  platform::FileSystem& files = *fs.platform.files;
  // A read-only file is saved all the same; the replacement keeps the cleared attributes.
  // (Nothing to clear when the file is new: that failure is expected.)
  files.ClearAttributes(path);
  const bool written = files.ReplaceFileAtomically(path, ToBytes(PresentationFileText(p, content)));
  IniFlush(fs.platform, path);
  if (!written) return false;
  p.FilePath = path;
  p.Changed = false;
  return true;
}

bool IsBlankPresentationFile(FileAccess fs, const std::string& path) {
  return ToUpper(FileExtension(path)) == "PVX" && IsBlankFile(fs, path);
}

namespace {

std::string_view View(const Bytes& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Every line end of the text as CR LF: a lone CR or LF becomes CR LF.
std::string WithCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') {
      out += text[i];
      continue;
    }
    out += kLineEnd;
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}

}  // namespace

bool HasLineFeedsAlone(FileAccess fs, const std::string& path) {
  if (fs.platform.files == nullptr) return false;
  std::optional<Bytes> bytes = fs.platform.files->ReadFile(path);
  if (!bytes) return false;
  const std::string text = platform::DecodeFile(View(*bytes));
  for (std::size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1)) {
    if (i == 0 || text[i - 1] != '\r') return true;
  }
  return false;
}

std::string LineFeedsAloneNotice(const std::string& path) {
  return path +
         " has lines ended by line feeds alone, so only its first section is read; "
         "convert it with 'pavorel-tool pvx fix-line-ends " +
         path + "' or save it from the configuration dialog";
}

bool ConvertLineEnds(FileAccess fs, const std::string& path) {
  std::optional<Bytes> bytes = fs.platform.files->ReadFile(path);
  if (!bytes) return false;
  // Single-byte encodings keep their bytes (CR and LF are the same bytes in each); UTF-16
  // is decoded, mended and encoded again.
  const std::string_view all = View(*bytes);
  const platform::TextEncoding encoding = platform::DetectEncoding(all);
  const std::string_view mark = platform::ByteOrderMark(encoding);
  std::string out(mark);
  if (platform::CodeUnitSize(encoding) == 1) {
    out += WithCrLf(all.substr(mark.size()));
  } else {
    std::optional<std::string> encoded = platform::EncodeText(
        WithCrLf(platform::DecodeText(all.substr(mark.size()), encoding)), encoding);
    if (!encoded) return false;
    out += *encoded;
  }
  const bool written =
      fs.platform.files->ReplaceFileAtomically(path, Bytes(out.begin(), out.end()));
  IniFlush(fs.platform, path);
  return written;
}

std::vector<std::string> DefaultPresentationLines(const std::vector<std::string>& helpPages) {
  auto page = [&](std::size_t i) { return i < helpPages.size() ? helpPages[i] : std::string(); };
  return {"[Pavix]", "HomeURL=" + page(0), "[Page1]", "URL=" + page(1),
          "[Page2]", "URL=" + page(2),     "[Page3]", "URL=" + page(3)};
}

int WriteTextLines(FileAccess fs, const std::string& path, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) AppendLine(text, line);
  const bool written = fs.platform.files->WriteFile(path, ToBytes(text));
  IniFlush(fs.platform, path);
  return written ? 0 : 1;
}

void WriteDefaultPresentation(FileAccess fs, const std::string& path,
                              const std::vector<std::string>& helpPages) {
  WriteTextLines(fs, path, DefaultPresentationLines(helpPages));
}

}  // namespace pav::document
