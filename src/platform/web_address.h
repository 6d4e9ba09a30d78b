#pragma once
// Web addresses taken apart and normalised alike, so that the navigation filter compares
// a host as a host, a port as a number and a path as a path, whatever form a page, a
// redirect or a user wrote them in. One normaliser for every backend: the host's IDNA
// encoding comes from libidn2, IP addresses from the C library's own parsers.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pav::platform {

struct WebAddress {
  std::string scheme;  // lower case: http, https, ws, wss or ftp
  // Lower case, IDNA encoded ("xn--"), without trailing dots; an IPv4 address in dotted
  // decimal, an IPv6 address compressed in brackets. Empty only in an entry ("https://").
  std::string host;
  // The host under IDNA's transitional processing ("fass.de" for "faß.de") when that
  // differs: older engines send that form.
  std::string transitionalHost;
  bool anySubdomain = false;  // written "*.name": the name and every name below it
  int port = 0;               // the scheme's default when none is written
  bool portWritten = false;
  // Path and query ("/a/b?x"): repeated slashes and dot segments resolved, percent escapes
  // of unreserved characters decoded; "/" when an address gives none, empty when an entry
  // stops at its host or port.
  std::string path;
  bool pathWritten = false;  // anything followed the host and port
};

// The address taken apart; nothing when it is not a web address (another scheme, a local
// path, no "scheme://") or cannot be one (a host IDNA refuses, a port out of range).
// Entries may stop anywhere: "https://" (no host) and "http://host" (no path) parse.
std::optional<WebAddress> ParseWebAddress(std::string_view text);

// Whether the text begins with the scheme of a web address and "://", in any case.
bool HasWebScheme(std::string_view text);

// Every percent escape decoded (a malformed one stays as it is).
std::string PercentDecoded(std::string_view text);

// A file: URL as the local path it names ("file:///srv/a%20b" is "/srv/a b"); empty for
// any other text. The desktop reports local pages by their path.
std::string LocalPath(std::string_view text);

// "scheme://host:port/path?query", the port always written: how the filter shows an
// address it normalised.
std::string NormalisedText(const WebAddress& a);

// The forms an address can be written in, to compare prefixes against: as written,
// without user information, normalised with and without the scheme's default port, and
// with the host encoded and in Unicode. Only the text itself when it is no web address.
std::vector<std::string> AddressForms(std::string_view text);

// The forms an entry's prefix can take: as written, and (for a web address) with its host
// encoded and in Unicode, user information dropped and its path resolved; its port is
// written only when it is not the scheme's default.
std::vector<std::string> EntryForms(std::string_view entry);

// The host in its IDNA encoded form, lower case (both the transitional and the
// non-transitional processing when they differ, the latter first); empty when refused.
std::vector<std::string> EncodedHosts(std::string_view host);
// The host in Unicode; the host as given when it holds no encoded label or cannot be
// decoded.
std::string UnicodeHost(std::string_view host);

}  // namespace pav::platform
