#include "document/web_show.h"

#include "document/web_show_filter.h"
#include "platform/digest.h"
#include "platform/text_encoding.h"

namespace pav::document {

namespace {

constexpr std::string_view kHashFragment = "#sha256=";
constexpr std::string_view kRecordHeader = "pavorel web show copy 1";

std::string_view AsText(const Bytes& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool IsHexDigits(std::string_view text) {
  for (char c : text) {
    const char l = platform::AsciiLower(c);
    if (!((l >= '0' && l <= '9') || (l >= 'a' && l <= 'f'))) return false;
  }
  return true;
}

// What a browser would take for a web page rather than a show: the type the server
// names, or a body that opens with markup.
bool LooksLikeHtml(const platform::WebResponse& response) {
  const std::string type = platform::AsciiLowered(response.contentType);
  if (type.rfind("text/html", 0) == 0 || type.rfind("application/xhtml", 0) == 0) return true;
  std::string_view body = AsText(response.body);
  if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
  for (char c : body) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    return c == '<';
  }
  return false;
}

FetchDecision Refuse(std::string reason) {
  FetchDecision d;
  d.verdict = FetchVerdict::Refused;
  d.reason = std::move(reason);
  return d;
}

}  // namespace

bool IsWebAddress(std::string_view text) {
  return platform::StartsWithIgnoringAsciiCase(text, "https://") ||
         platform::StartsWithIgnoringAsciiCase(text, "http://");
}

std::optional<ShowAddress> ParseShowAddress(std::string_view text, std::string* why) {
  auto fail = [why](const std::string& reason) -> std::optional<ShowAddress> {
    if (why) *why = reason;
    return std::nullopt;
  };
  if (!IsWebAddress(text)) return fail("not an http:// or https:// address");
  ShowAddress address;
  const std::size_t hash = text.find('#');
  std::string_view fetch = text.substr(0, hash);
  if (hash != std::string_view::npos) {
    const std::string_view fragment = text.substr(hash);
    if (!platform::StartsWithIgnoringAsciiCase(fragment, kHashFragment))
      return fail("the part after '#' must be sha256= and 64 hex digits");
    const std::string_view digits = fragment.substr(kHashFragment.size());
    if (digits.size() != 64 || !IsHexDigits(digits))
      return fail("the expected SHA-256 must be 64 hex digits");
    address.expectedSha256 = platform::AsciiLowered(digits);
  }
  const std::size_t schemeEnd = fetch.find("://") + 3;
  if (schemeEnd >= fetch.size() || fetch[schemeEnd] == '/')
    return fail("the address names no host");
  for (char c : fetch) {
    if (static_cast<unsigned char>(c) <= ' ') return fail("the address holds a blank");
  }
  address.fetchAddress = std::string(fetch);
  address.plainHttp = platform::StartsWithIgnoringAsciiCase(fetch, "http://");
  return address;
}

int PollSecondsOf(std::int32_t setting) {
  if (setting <= 0) return kDefaultPollSeconds;
  return setting < 10 ? 10 : setting;
}

std::string WhyNotFetched(const ShowAddress& address, const FetchPolicy& policy) {
  if (!address.plainHttp || policy.allowPlainHttp || !address.expectedSha256.empty()) return {};
  return "plain http is allowed only with the AllowPlainHttp setting or an expected SHA-256 "
         "(#sha256=...)";
}

std::string CopyRecordText(const CopyRecord& record) {
  std::string text(kRecordHeader);
  text += "\naddress=" + record.address + "\netag=" + record.etag +
          "\nlast-modified=" + record.lastModified + "\nsha256=" + record.sha256 + "\n";
  return text;
}

std::optional<CopyRecord> ParseCopyRecord(std::string_view text) {
  if (text.substr(0, kRecordHeader.size()) != kRecordHeader) return std::nullopt;
  CopyRecord record;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, eq);
    const std::string value(line.substr(eq + 1));
    if (key == "address") record.address = value;
    if (key == "etag") record.etag = value;
    if (key == "last-modified") record.lastModified = value;
    if (key == "sha256") record.sha256 = value;
  }
  if (record.address.empty() || record.sha256.size() != 64) return std::nullopt;
  return record;
}

bool CopyMatchesRecord(std::string_view copy, const CopyRecord& record,
                       const std::string& fetchAddress) {
  return record.address == fetchAddress && platform::Sha256Hex(copy) == record.sha256;
}

CopyPaths CopyPathsFor(const std::string& cacheFolder, const std::string& fetchAddress) {
  // One copy per address, under a name no address can steer outside the folder.
  const std::string base =
      cacheFolder + "web-show-" + platform::Sha256Hex(fetchAddress).substr(0, 16);
  return CopyPaths{base + ".pvx", base + ".record", base + ".new.pvx"};
}

platform::WebRequest RequestFor(const ShowAddress& address, const CopyRecord& held,
                                const FetchPolicy& policy) {
  platform::WebRequest request;
  request.address = address.fetchAddress;
  if (held.address == address.fetchAddress) {
    request.ifNoneMatch = held.etag;
    request.ifModifiedSince = held.lastModified;
  }
  request.maxBytes = policy.maxBytes;
  request.timeoutMs = policy.timeoutMs;
  request.maxRedirects = policy.maxRedirects;
  // With the expected SHA-256 the path does not matter: the bytes are checked.
  request.allowPlainHttp = policy.allowPlainHttp || !address.expectedSha256.empty();
  return request;
}

FetchDecision DecideOnResponse(const platform::WebResponse& response, const ShowAddress& address,
                               const CopyRecord& held, const FetchPolicy& policy) {
  if (response.failure != platform::WebFailure::None) {
    std::string reason = DescribeWebFailure(response.failure);
    if (!response.detail.empty()) reason += " (" + response.detail + ")";
    return Refuse(reason);
  }
  if (response.status == 304) {
    if (held.address != address.fetchAddress)
      return Refuse("304 Not Modified, but no copy is held");
    FetchDecision d;
    d.verdict = FetchVerdict::Unchanged;
    return d;
  }
  if (response.status != 200) return Refuse("HTTP " + std::to_string(response.status));
  if (static_cast<std::int64_t>(response.body.size()) > policy.maxBytes)
    return Refuse("more than " + std::to_string(policy.maxBytes) + " bytes");
  if (!address.expectedSha256.empty() &&
      platform::Sha256Hex(AsText(response.body)) != address.expectedSha256)
    return Refuse("its SHA-256 is not the expected one");
  if (LooksLikeHtml(response)) return Refuse("an HTML page, not a presentation");
  document::FilteredShow filtered = document::FilterWebShow(AsText(response.body));
  if (filtered.pages == 0) return Refuse("it has no pages");
  FetchDecision d;
  d.sha256 = platform::Sha256Hex(filtered.text);
  d.dropped = std::move(filtered.dropped);
  // A server that does not answer conditional requests sends the same show again: that
  // is no change, and costs no reading.
  if (held.address == address.fetchAddress && d.sha256 == held.sha256) {
    d.verdict = FetchVerdict::Unchanged;
    return d;
  }
  d.verdict = FetchVerdict::Changed;
  d.showText = std::move(filtered.text);
  return d;
}

std::string DescribeWebFailure(platform::WebFailure failure) {
  switch (failure) {
    case platform::WebFailure::None:
      return "no failure";
    case platform::WebFailure::Network:
      return "network error";
    case platform::WebFailure::Certificate:
      return "certificate refused";
    case platform::WebFailure::TimedOut:
      return "timed out";
    case platform::WebFailure::TooLarge:
      return "too large";
    case platform::WebFailure::Redirects:
      return "too many redirects";
    case platform::WebFailure::Insecure:
      return "redirected to plain http";
  }
  return "unknown failure";
}

}  // namespace pav::document
