#pragma once
// A show served by a web server: its address, the local copy kept of it, and what to do
// with each answer of the server. The transfer itself is the platform's (WebFetch); every
// decision about it is made here, without a toolkit.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace pav::document {

// "http://" or "https://", in any letter case.
bool IsWebAddress(std::string_view text);

// A show's address as given: "https://host/show.pvx", optionally ending in
// "#sha256=<64 hex digits>", the SHA-256 the served file must have. The fragment never
// reaches the server.
struct ShowAddress {
  std::string fetchAddress;    // without the fragment
  std::string expectedSha256;  // lower case; empty when none is given
  bool plainHttp = false;
  bool operator==(const ShowAddress&) const = default;
};
// None, with the reason in *why, when the text is not such an address.
std::optional<ShowAddress> ParseShowAddress(std::string_view text, std::string* why);

struct FetchPolicy {
  bool allowPlainHttp = false;              // the "AllowPlainHttp" setting
  std::int64_t maxBytes = 4 * 1024 * 1024;  // a show is a few kilobytes
  int timeoutMs = 60 * 1000;                // for the whole transfer
  int maxRedirects = 5;
};
constexpr int kDefaultPollSeconds = 300;
// The poll interval a setting's number gives: the default for nothing or nonsense, at
// least 10 s so that a typo cannot hammer the server.
int PollSecondsOf(std::int32_t setting);

// Plain http carries the show unprotected: only with the setting, or with the expected
// SHA-256, which proves the bytes whatever the path. Empty when the address may be fetched.
std::string WhyNotFetched(const ShowAddress& address, const FetchPolicy& policy);

// The record kept beside the local copy, so that a later run (after a reboot, without
// network) can check the copy and ask the server only for a change.
struct CopyRecord {
  std::string address;  // the fetch address the copy came from
  std::string etag;
  std::string lastModified;
  std::string sha256;  // of the local copy's bytes
  bool operator==(const CopyRecord&) const = default;
};
std::string CopyRecordText(const CopyRecord& record);
// None when the text is not a record.
std::optional<CopyRecord> ParseCopyRecord(std::string_view text);
// Whether the copy's bytes are the ones the record was made for, from this address.
bool CopyMatchesRecord(std::string_view copy, const CopyRecord& record,
                       const std::string& fetchAddress);

// The files in the cache folder for one address.
struct CopyPaths {
  std::string copy;     // the local copy, which the program plays
  std::string record;   // its record
  std::string staging;  // a new version while it is read in full
};
CopyPaths CopyPathsFor(const std::string& cacheFolder, const std::string& fetchAddress);

// The request for the next poll: conditional when a copy is held.
platform::WebRequest RequestFor(const ShowAddress& address, const CopyRecord& held,
                                const FetchPolicy& policy);

enum class FetchVerdict : std::uint8_t {
  Unchanged,  // 304, or the same show again: nothing to read
  Changed,    // a new version, to be read in full and switched to
  Refused,    // a failure or a bad answer: the show and the copy stay
};

struct FetchDecision {
  FetchVerdict verdict = FetchVerdict::Refused;
  std::string reason;                // for Refused
  std::string showText;              // for Changed: the file as the copy keeps it
  std::string sha256;                // of showText
  std::vector<std::string> dropped;  // keys and sections a web show may not set
};

FetchDecision DecideOnResponse(const platform::WebResponse& response, const ShowAddress& address,
                               const CopyRecord& held, const FetchPolicy& policy);

// "network", "certificate", ...: for the log.
std::string DescribeWebFailure(platform::WebFailure failure);

}  // namespace pav::document
