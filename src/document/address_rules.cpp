#include "document/address_rules.h"

#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/text_encoding.h"
#include "platform/web_address.h"

namespace pav::document {

namespace {

using platform::WebAddress;

using platform::AsciiLowered;
using platform::StartsWithIgnoringAsciiCase;

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using TextMap = std::unordered_map<std::string, std::vector<int>, TextHash, std::equal_to<>>;

constexpr int kNone = std::numeric_limits<int>::max();

// One list made ready for many addresses: the web entries taken apart and filed by the
// host they name, the plain prefixes filed by their folded text.
struct CompiledList {
  std::vector<std::optional<WebAddress>> web;  // by entry index
  TextMap byHost;                              // "scheme://host" of exact-host entries
  TextMap bySubdomain;                         // "scheme://host" of "*.host" entries
  TextMap byScheme;                            // entries without a host ("https://")
  std::unordered_map<std::string, int, TextHash, std::equal_to<>> prefixes;  // lowest index
  std::size_t longestPrefix = 0;

  void AddPrefix(std::string_view text, int index) {
    std::string key = AsciiLowered(text);
    longestPrefix = std::max(longestPrefix, key.size());
    auto [it, added] = prefixes.emplace(std::move(key), index);
    if (!added) it->second = std::min(it->second, index);
  }
};

void FileWebEntry(CompiledList& list, const WebAddress& a, int index) {
  if (a.host.empty()) {
    list.byScheme[a.scheme].push_back(index);
    return;
  }
  TextMap& map = a.anySubdomain ? list.bySubdomain : list.byHost;
  map[a.scheme + "://" + a.host].push_back(index);
  if (!a.transitionalHost.empty()) map[a.scheme + "://" + a.transitionalHost].push_back(index);
}

// Includes: web entries by component, the others as plain prefixes of the address as
// given. Excludes: every entry also by every form of its prefix.
CompiledList Compile(const std::vector<document::AddressItem>& items, bool exclude) {
  CompiledList list;
  list.web.resize(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string& url = items[i].URL;
    if (url.empty()) continue;
    const int index = static_cast<int>(i);
    list.web[i] = platform::ParseWebAddress(url);
    if (list.web[i]) FileWebEntry(list, *list.web[i], index);
    if (exclude) {
      for (const std::string& form : platform::EntryForms(url)) list.AddPrefix(form, index);
    } else if (!platform::HasWebScheme(url)) {
      // A web entry the normaliser cannot read admits nothing rather than a plain prefix.
      list.AddPrefix(url, index);
      const std::string path = platform::LocalPath(url);
      if (!path.empty()) list.AddPrefix(path, index);
    }
  }
  return list;
}

bool PortAndPathMatch(const WebAddress& entry, const WebAddress& address) {
  if (entry.host.empty()) return true;
  if (!entry.portWritten && !entry.pathWritten) return true;  // every port of the host
  if (entry.port != address.port) return false;
  return StartsWithIgnoringAsciiCase(address.path.empty() ? "/" : address.path, entry.path);
}

// The lowest index in the entries filed under key that admits the address.
int FirstMatchIn(const CompiledList& list, const TextMap& map, std::string_view key,
                 const WebAddress& address) {
  auto it = map.find(key);
  if (it == map.end()) return kNone;
  for (int index : it->second)
    if (PortAndPathMatch(*list.web[index], address)) return index;
  return kNone;
}

int FirstComponentMatch(const CompiledList& list, const WebAddress& address) {
  const std::string origin = address.scheme + "://";
  int best = FirstMatchIn(list, list.byScheme, address.scheme, address);
  best = std::min(best, FirstMatchIn(list, list.byHost, origin + address.host, address));
  // The name itself and each name above it, for entries written "*.name".
  std::string_view host = address.host;
  while (!host.empty()) {
    best =
        std::min(best, FirstMatchIn(list, list.bySubdomain, origin + std::string(host), address));
    const std::size_t dot = host.find('.');
    if (dot == std::string_view::npos) break;
    host.remove_prefix(dot + 1);
  }
  return best;
}

int FirstPrefixMatch(const CompiledList& list, std::string_view text) {
  if (list.prefixes.empty()) return kNone;
  const std::string folded =
      AsciiLowered(text.substr(0, std::min(text.size(), list.longestPrefix)));
  int best = kNone;
  for (std::size_t n = 1; n <= folded.size(); ++n) {
    auto it = list.prefixes.find(std::string_view(folded).substr(0, n));
    if (it != list.prefixes.end()) best = std::min(best, it->second);
  }
  return best;
}

// The lists compiled once and reused while they stay the same (a navigation may be
// decided against 65,534 entries).
struct CompiledLists {
  std::vector<document::AddressItem> includes;
  std::vector<document::AddressItem> excludes;
  CompiledList include;
  CompiledList exclude;
};

const CompiledLists& ListsOf(const document::Presentation& p) {
  thread_local CompiledLists cache;
  thread_local bool ready = false;
  if (!ready || cache.includes != p.Includes || cache.excludes != p.Excludes) {
    cache.includes = p.Includes;
    cache.excludes = p.Excludes;
    cache.include = Compile(p.Includes, false);
    cache.exclude = Compile(p.Excludes, true);
    ready = true;
  }
  return cache;
}

}  // namespace

bool IsProgramPage(std::string_view address, std::string_view programFolder) {
  if (StartsWithIgnoringAsciiCase(address, "about:blank") && address.size() == 11) return true;
  if (programFolder.empty()) return false;
  std::string path = platform::LocalPath(address);
  if (path.empty()) path = address;
  const std::size_t end = path.find_first_of("?#");
  if (end != std::string::npos) path.resize(end);
  std::string folder(programFolder);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) return false;
  return path.find("/../") == std::string::npos &&
         path.find("/..", path.size() - 3) == std::string::npos;
}

FilterDecision DecideAddress(const document::Presentation& p, std::string_view address,
                             std::string_view programFolder) {
  FilterDecision d;
  const std::optional<WebAddress> web = platform::ParseWebAddress(address);
  d.normalised = web ? platform::NormalisedText(*web) : std::string(address);
  if (!p.AllowRestrictions) return d;
  if (IsProgramPage(address, programFolder)) {
    d.rule = FilterRule::ProgramPage;
    return d;
  }
  const CompiledLists& lists = ListsOf(p);

  int exclude = kNone;
  for (const std::string& form : platform::AddressForms(address))
    exclude = std::min(exclude, FirstPrefixMatch(lists.exclude, form));
  if (web) exclude = std::min(exclude, FirstComponentMatch(lists.exclude, *web));
  if (exclude != kNone) {
    d.refused = true;
    d.rule = FilterRule::Exclude;
    d.entry = exclude + 1;
    return d;
  }
  if (p.Includes.empty()) {
    d.rule = FilterRule::NoIncludeList;
    return d;
  }
  int include = FirstPrefixMatch(lists.include, address);
  const std::string path = platform::LocalPath(address);
  if (!path.empty()) include = std::min(include, FirstPrefixMatch(lists.include, path));
  if (web) include = std::min(include, FirstComponentMatch(lists.include, *web));
  if (include == kNone) {
    d.refused = true;
    d.rule = FilterRule::NotIncluded;
    return d;
  }
  d.rule = FilterRule::Include;
  d.entry = include + 1;
  return d;
}

std::string DescribeRule(const FilterDecision& d) {
  switch (d.rule) {
    case FilterRule::NoRestrictions:
      return "allowed: restrictions are off";
    case FilterRule::ProgramPage:
      return "allowed: a page of the program";
    case FilterRule::NoIncludeList:
      return "allowed: no include list, no exclude entry";
    case FilterRule::Include:
      return "allowed by include " + std::to_string(d.entry);
    case FilterRule::NotIncluded:
      return "refused: no include entry admits it";
    case FilterRule::Exclude:
      return "refused by exclude " + std::to_string(d.entry);
  }
  return {};
}

}  // namespace pav::document
