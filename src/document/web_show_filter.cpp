#include "document/web_show_filter.h"

#include "platform/text_encoding.h"

namespace pav::document {

namespace {

// The presentation's own options. Settings of the store ("Debug", "IEPath", "Snap",
// "SnapPath", "DefaultFile", "SpecialURL", "WindowState", the reboot and logon keys, the
// fetching keys) are not among them: a served show must not start commands, write files,
// reboot the machine or change how it is itself fetched. A new option of the presentation
// belongs here too, or a show from the web cannot set it.
constexpr std::string_view kShowOptions[] = {
    "HomeURL",     "AutoHome",     "AutoLoop",    "DefaultTime",
    "OnMouseMove", "WaitComplete", "MaxTime",     "AllowRestrictions",
    "FirstPage",   "Refresh",      "PlayOffline", "RestrictAllRequests",
    "ShowIntro",   "ScreenOff"};

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

enum class SectionKind { Outside, Options, Entry, Dropped };

SectionKind KindOf(std::string_view name) {
  using platform::EqualsIgnoringAsciiCase;
  using platform::StartsWithIgnoringAsciiCase;
  if (EqualsIgnoringAsciiCase(name, "Pavix")) return SectionKind::Options;
  if (StartsWithIgnoringAsciiCase(name, "PAGE") || StartsWithIgnoringAsciiCase(name, "INCLUDE") ||
      StartsWithIgnoringAsciiCase(name, "EXCLUDE"))
    return SectionKind::Entry;
  return SectionKind::Dropped;
}

// A section header as the reader sees one: "[" first, the name up to the first "]".
bool HeaderName(std::string_view line, std::string_view& name) {
  const std::string_view t = Trimmed(line);
  if (t.empty() || t.front() != '[') return false;
  const std::size_t close = t.find(']');
  name = Trimmed(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
  return true;
}

// Whether the line sets the key, and its value then.
bool KeyValue(std::string_view line, std::string_view key, std::string_view& value) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  if (!platform::EqualsIgnoringAsciiCase(Trimmed(line.substr(0, eq)), key)) return false;
  value = Trimmed(line.substr(eq + 1));
  return true;
}

// A page section is held until it ends, so that one whose address the show may not open
// goes whole: a section without its URL line would be a page of no address.
struct PendingPage {
  std::string name;
  std::string text;
  std::string refusedAddress;
  bool open = false;
};

void EndPage(PendingPage& page, FilteredShow& out) {
  if (!page.open) return;
  if (page.refusedAddress.empty()) {
    out.text += page.text;
    ++out.pages;
  } else {
    out.dropped.push_back("page " + page.name + " " + page.refusedAddress);
  }
  page = PendingPage{};
}

}  // namespace

bool WebShowMayOpen(std::string_view address) {
  using platform::EqualsIgnoringAsciiCase;
  using platform::StartsWithIgnoringAsciiCase;
  address = Trimmed(address);
  // Anything else is a file of this machine, one the engine would guess a meaning for
  // (a bare or relative name), or one of the engine's own pages.
  return address.empty() || StartsWithIgnoringAsciiCase(address, "http://") ||
         StartsWithIgnoringAsciiCase(address, "https://") ||
         EqualsIgnoringAsciiCase(address, "about:blank");
}

bool WebShowMaySet(std::string_view optionKey) {
  for (std::string_view known : kShowOptions) {
    if (platform::EqualsIgnoringAsciiCase(optionKey, known)) return true;
  }
  return false;
}

FilteredShow FilterWebShow(std::string_view served) {
  const std::string text = platform::DecodeFile(served);
  FilteredShow out;
  out.text.reserve(text.size() + text.size() / 16);
  SectionKind kind = SectionKind::Outside;
  PendingPage page;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);

    std::string_view name;
    if (HeaderName(line, name)) {
      EndPage(page, out);
      kind = KindOf(name);
      if (kind == SectionKind::Dropped) {
        out.dropped.push_back("section " + std::string(name));
        continue;
      }
      // Written again in the one form every reader takes as a header.
      const std::string header = "[" + std::string(name) + "]\r\n";
      if (platform::StartsWithIgnoringAsciiCase(name, "PAGE")) {
        page = PendingPage{std::string(name), header, {}, true};
      } else {
        out.text += header;
      }
      continue;
    }
    if (kind == SectionKind::Dropped) continue;
    std::string_view address;
    if (page.open) {
      // Every URL line counts, whichever of them a reader takes.
      if (KeyValue(line, "URL", address) && !WebShowMayOpen(address) && page.refusedAddress.empty())
        page.refusedAddress = std::string(address);
      page.text.append(line);
      page.text += "\r\n";
      continue;
    }
    if (kind == SectionKind::Options) {
      // Only the lines that set an allowed option: a comment or a stray line has nothing
      // to say here, and keeping none of them leaves no line that one reader might take
      // for a key and another not.
      const std::size_t eq = line.find('=');
      if (eq == std::string_view::npos) continue;
      const std::string_view key = Trimmed(line.substr(0, eq));
      if (!WebShowMaySet(key)) {
        if (!key.empty() && key.front() != ';') out.dropped.push_back("Pavix " + std::string(key));
        continue;
      }
      if (KeyValue(line, "HomeURL", address) && !WebShowMayOpen(address)) {
        out.dropped.push_back("Pavix HomeURL " + std::string(address));
        continue;
      }
    }
    out.text.append(line);
    out.text += "\r\n";
  }
  EndPage(page, out);
  return out;
}

}  // namespace pav::document
