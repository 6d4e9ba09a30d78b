#include "platform/web_address.h"

#include <arpa/inet.h>
#include <idn2.h>

#include <algorithm>
#include <cstdlib>

#include "platform/text_encoding.h"

namespace pav::platform {

namespace {

int DefaultPort(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return -1;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = AsciiLower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// %XX at text[i], or -1.
int EscapeAt(std::string_view text, std::size_t i) {
  if (i + 2 >= text.size() || text[i] != '%') return -1;
  const int hi = HexValue(text[i + 1]);
  const int lo = HexValue(text[i + 2]);
  return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

bool Unreserved(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// Escapes of unreserved characters decoded ("%7Euser" is "~user", "%2e" a dot); every
// other escape stays, since decoding it would change what the server receives, and a "%"
// that begins no escape is written as one ("%25").
std::string DecodeUnreserved(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = EscapeAt(text, i);
    if (c >= 0 && Unreserved(c)) {
      out += static_cast<char>(c);
      i += 2;
    } else if (c < 0 && text[i] == '%') {
      out += "%25";  // a stray "%" cannot join what follows into a new escape
    } else {
      out += text[i];
    }
  }
  return out;
}

// Control characters and spaces in a path or query escaped, as the engine sends them.
std::string EscapeControls(std::string_view text) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string PercentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = EscapeAt(text, i);
    if (c >= 0) {
      out += static_cast<char>(c);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

namespace {

// Repeated slashes count as one and "." and ".." segments are resolved; path begins
// with "/".
std::string ResolvePath(std::string_view path) {
  std::vector<std::string_view> kept;
  bool trailingSlash = false;
  std::size_t i = 1;
  while (i <= path.size()) {
    std::size_t end = path.find('/', i);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(i, end - i);
    const bool last = end == path.size();
    if (segment == ".") {
      trailingSlash = last;
    } else if (segment == "..") {
      if (!kept.empty()) kept.pop_back();
      trailingSlash = last;
    } else if (segment.empty()) {
      trailingSlash = last;
    } else {
      kept.push_back(segment);
      trailingSlash = false;
    }
    i = end + 1;
  }
  std::string out = "/";
  for (std::size_t k = 0; k < kept.size(); ++k) {
    if (k > 0) out += '/';
    out += kept[k];
  }
  if (trailingSlash && !kept.empty()) out += '/';
  return out;
}

bool ForbiddenHostChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (u <= 0x20 || u == 0x7f) return true;
  return std::string_view("#%/:<>?@[\\]^|\"{}`").find(c) != std::string_view::npos;
}

// A host whose last label is a number is an IPv4 address in any of the forms the engine
// reads ("2130706433", "0x7f.1", "127.0.0.1"); written back dotted.
std::optional<std::string> Ipv4Host(std::string_view host, bool& isIpv4) {
  isIpv4 = false;
  std::string_view last = host;
  const std::size_t dot = host.rfind('.');
  if (dot != std::string_view::npos) last = host.substr(dot + 1);
  if (last.empty()) return std::nullopt;
  const bool decimal =
      std::all_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; });
  const bool hex =
      last.size() >= 2 && last[0] == '0' && AsciiLower(last[1]) == 'x' &&
      std::all_of(last.begin() + 2, last.end(), [](char c) { return HexValue(c) >= 0; });
  if (!decimal && !hex) return std::nullopt;
  isIpv4 = true;
  const bool plain = std::all_of(host.begin(), host.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '.' || AsciiLower(c) == 'x' || HexValue(c) >= 0;
  });
  in_addr address{};
  if (!plain || inet_aton(std::string(host).c_str(), &address) == 0) return std::nullopt;
  char text[INET_ADDRSTRLEN] = {};
  if (!inet_ntop(AF_INET, &address, text, sizeof text)) return std::nullopt;
  return std::string(text);
}

std::optional<std::string> Ipv6Host(std::string_view bracketed) {
  if (bracketed.size() < 2 || bracketed.back() != ']') return std::nullopt;
  const std::string inner(bracketed.substr(1, bracketed.size() - 2));
  in6_addr address{};
  if (inet_pton(AF_INET6, inner.c_str(), &address) != 1) return std::nullopt;
  char text[INET6_ADDRSTRLEN] = {};
  if (!inet_ntop(AF_INET6, &address, text, sizeof text)) return std::nullopt;
  return "[" + std::string(text) + "]";
}

std::optional<std::string> IdnaEncode(std::string_view host, int processing) {
  char* out = nullptr;
  const std::string in(host);
  if (idn2_to_ascii_8z(in.c_str(), &out, IDN2_NFC_INPUT | processing) != IDN2_OK) {
    idn2_free(out);
    return std::nullopt;
  }
  std::string encoded = AsciiLowered(out);
  idn2_free(out);
  return encoded;
}

struct Authority {
  std::size_t start = 0;  // just after "://"
  std::size_t end = 0;    // at the "/", "?", "#" or end that closes it
};

// Where "scheme://" ends and the authority after it; nothing without one.
std::optional<Authority> FindAuthority(std::string_view text) {
  const std::size_t mark = text.find("://");
  if (mark == std::string_view::npos || mark == 0) return std::nullopt;
  Authority a;
  a.start = mark + 3;
  a.end = text.find_first_of("/?#\\", a.start);
  if (a.end == std::string_view::npos) a.end = text.size();
  return a;
}

std::string_view Trimmed(std::string_view text) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// scheme://[*.]host[:port]path with the port only when written and not the default.
std::string PrefixText(const WebAddress& a, std::string_view host, bool pathSlash) {
  std::string out = a.scheme + "://";
  if (a.anySubdomain) out += "*.";
  out += host;
  if (a.portWritten && a.port != DefaultPort(a.scheme)) out += ":" + std::to_string(a.port);
  out += a.path.empty() && pathSlash ? "/" : a.path;
  return out;
}

void AddOnce(std::vector<std::string>& forms, std::string form) {
  if (std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(std::move(form));
}

// The text without the user information of its authority.
std::string WithoutUserInfo(std::string_view text) {
  const auto a = FindAuthority(text);
  if (!a) return std::string(text);
  const std::string_view authority = text.substr(a->start, a->end - a->start);
  const std::size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return std::string(text);
  return std::string(text.substr(0, a->start)) + std::string(text.substr(a->start + at + 1));
}

}  // namespace

std::string LocalPath(std::string_view text) {
  text = Trimmed(text);
  if (text.size() < 7 || AsciiLowered(text.substr(0, 7)) != "file://") return {};
  text.remove_prefix(7);
  if (text.size() >= 10 && AsciiLowered(text.substr(0, 10)) == "localhost/") text.remove_prefix(9);
  if (text.empty() || text.front() != '/') return {};
  return PercentDecoded(text);
}

bool HasWebScheme(std::string_view text) {
  text = Trimmed(text);
  const std::size_t mark = text.find("://");
  return mark != std::string_view::npos && DefaultPort(AsciiLowered(text.substr(0, mark))) > 0;
}

std::vector<std::string> EncodedHosts(std::string_view host) {
  if (IsAscii(host)) return {AsciiLowered(host)};
  std::vector<std::string> hosts;
  for (int processing : {IDN2_NONTRANSITIONAL, IDN2_TRANSITIONAL}) {
    if (auto encoded = IdnaEncode(host, processing)) AddOnce(hosts, *encoded);
  }
  return hosts;
}

std::string UnicodeHost(std::string_view host) {
  const std::string lower = AsciiLowered(host);
  if (lower.rfind("xn--", 0) != 0 && lower.find(".xn--") == std::string::npos)
    return std::string(host);
  char* out = nullptr;
  if (idn2_to_unicode_8z8z(lower.c_str(), &out, 0) != IDN2_OK) {
    idn2_free(out);
    return std::string(host);
  }
  std::string decoded(out);
  idn2_free(out);
  return decoded;
}

std::optional<WebAddress> ParseWebAddress(std::string_view text) {
  text = Trimmed(text);
  const auto found = FindAuthority(text);
  if (!found) return std::nullopt;
  WebAddress a;
  a.scheme = AsciiLowered(text.substr(0, found->start - 3));
  if (DefaultPort(a.scheme) < 0) return std::nullopt;

  // The engine reads "\" as "/" before the query, and extra slashes before the host.
  std::string rest(text.substr(found->start));
  const std::size_t fragment = rest.find('#');
  if (fragment != std::string::npos) rest.resize(fragment);
  const std::size_t query = rest.find('?');
  for (std::size_t i = 0; i < rest.size() && i < query; ++i)
    if (rest[i] == '\\') rest[i] = '/';
  const std::size_t hostStart = rest.find_first_not_of('/');
  if (hostStart == std::string::npos) {
    if (!rest.empty()) return std::nullopt;
    return a;  // "https://": every host of the scheme
  }
  rest.erase(0, hostStart);

  std::size_t authorityEnd = rest.find_first_of("/?");
  if (authorityEnd == std::string::npos) authorityEnd = rest.size();
  std::string_view authority = std::string_view(rest).substr(0, authorityEnd);
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);

  std::string_view hostText = authority;
  std::string_view portText;
  bool hasPort = false;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    hostText = authority.substr(0, close + 1);
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') return std::nullopt;
      hasPort = true;
      portText = authority.substr(close + 2);
    }
  } else {
    const std::size_t colon = authority.find(':');
    if (colon != std::string_view::npos) {
      hostText = authority.substr(0, colon);
      hasPort = true;
      portText = authority.substr(colon + 1);
    }
  }

  a.port = DefaultPort(a.scheme);
  if (hasPort && !portText.empty()) {
    if (portText.size() > 5 ||
        !std::all_of(portText.begin(), portText.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    const int port = std::atoi(std::string(portText).c_str());
    if (port > 65535) return std::nullopt;
    a.port = port;
    a.portWritten = true;
  }

  if (hostText.empty()) return std::nullopt;
  if (hostText.front() == '[') {
    auto v6 = Ipv6Host(hostText);
    if (!v6) return std::nullopt;
    a.host = *v6;
  } else {
    std::string host = PercentDecoded(hostText);
    if (host.rfind("*.", 0) == 0) {
      a.anySubdomain = true;
      host.erase(0, 2);
    }
    // IDNA maps first (a full-width dot is a dot), then the name is checked as the engine
    // checks it.
    std::vector<std::string> encoded = EncodedHosts(host);
    for (std::string& h : encoded) {
      while (!h.empty() && h.back() == '.') h.pop_back();
      if (h.empty() || std::any_of(h.begin(), h.end(), ForbiddenHostChar)) return std::nullopt;
    }
    if (encoded.empty()) return std::nullopt;
    bool isIpv4 = false;
    auto v4 = Ipv4Host(encoded.front(), isIpv4);
    if (isIpv4) {
      if (!v4 || a.anySubdomain) return std::nullopt;
      a.host = *v4;
    } else {
      a.host = encoded.front();
      if (encoded.size() > 1 && encoded[1] != a.host) a.transitionalHost = encoded[1];
    }
  }

  const std::string_view tail = std::string_view(rest).substr(authorityEnd);
  if (tail.empty()) return a;
  a.pathWritten = true;
  const std::size_t q = tail.find('?');
  std::string path = EscapeControls(DecodeUnreserved(tail.substr(0, q)));
  a.path = path.empty() ? "/" : ResolvePath(path);
  if (q != std::string_view::npos) a.path += EscapeControls(DecodeUnreserved(tail.substr(q)));
  return a;
}

std::string NormalisedText(const WebAddress& a) {
  std::string out = a.scheme + "://";
  if (a.anySubdomain) out += "*.";
  out += a.host;
  if (!a.host.empty()) out += ":" + std::to_string(a.port);
  out += a.path.empty() ? "/" : a.path;
  return out;
}

std::vector<std::string> AddressForms(std::string_view text) {
  std::vector<std::string> forms{std::string(text)};
  AddOnce(forms, WithoutUserInfo(text));
  const std::string path = LocalPath(text);
  if (!path.empty()) AddOnce(forms, path);
  if (!text.empty() && text.front() == '/') AddOnce(forms, "file://" + std::string(text));
  const auto a = ParseWebAddress(text);
  if (!a) return forms;
  // A host written in Unicode may reach the engine in either processing's encoding.
  std::vector<std::string> hosts{a->host};
  AddOnce(hosts, UnicodeHost(a->host));
  for (const std::string& h : EncodedHosts(UnicodeHost(a->host))) AddOnce(hosts, h);
  for (const std::string& host : hosts) {
    AddOnce(forms, PrefixText(*a, host, true));
    WebAddress explicitPort = *a;
    explicitPort.host = host;
    AddOnce(forms, NormalisedText(explicitPort));
  }
  return forms;
}

std::vector<std::string> EntryForms(std::string_view entry) {
  std::vector<std::string> forms{std::string(Trimmed(entry))};
  const std::string path = LocalPath(entry);
  if (!path.empty()) AddOnce(forms, path);
  const auto a = ParseWebAddress(entry);
  if (!a) return forms;
  AddOnce(forms, PrefixText(*a, a->host, false));
  if (!a->transitionalHost.empty()) AddOnce(forms, PrefixText(*a, a->transitionalHost, false));
  AddOnce(forms, PrefixText(*a, UnicodeHost(a->host), false));
  return forms;
}

}  // namespace pav::platform
