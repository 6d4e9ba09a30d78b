#include "document/web_show.h"

#include <gtest/gtest.h>

#include "platform/digest.h"

namespace pav::document {
namespace {

const std::string kShow = "[Pavix]\nHomeURL=http://home.test/\n[Page1]\nURL=http://a.test/\n";

platform::WebResponse Answer(int status, const std::string& body = kShow,
                             const std::string& type = "application/octet-stream") {
  platform::WebResponse r;
  r.status = status;
  r.contentType = type;
  r.body = Bytes(body.begin(), body.end());
  r.etag = "\"e1\"";
  return r;
}

ShowAddress Address(const std::string& text) {
  std::string why;
  const auto address = ParseShowAddress(text, &why);
  EXPECT_TRUE(address) << text << ": " << why;
  return address.value_or(ShowAddress{});
}

TEST(ParseShowAddress, TakesTheExpectedHashFromTheFragment) {
  const std::string hash(64, 'A');
  const ShowAddress a = Address("https://host.test/show.pvx#sha256=" + hash);
  EXPECT_EQ(a.fetchAddress, "https://host.test/show.pvx");
  EXPECT_EQ(a.expectedSha256, std::string(64, 'a'));
  EXPECT_FALSE(a.plainHttp);
  EXPECT_TRUE(Address("HTTP://host.test/s.pvx").plainHttp);

  for (const char* bad :
       {"ftp://host/show.pvx", "https:///show.pvx", "https://", "https://host/show.pvx#sha256=abc",
        "https://host/show.pvx#top", "https://host/my show.pvx", "/home/u/show.pvx"}) {
    std::string why;
    EXPECT_FALSE(ParseShowAddress(bad, &why)) << bad;
    EXPECT_FALSE(why.empty()) << bad;
  }
}

TEST(WhyNotFetched, PlainHttpNeedsTheSettingOrTheHash) {
  FetchPolicy strict;
  FetchPolicy open;
  open.allowPlainHttp = true;
  EXPECT_TRUE(WhyNotFetched(Address("https://h.test/s.pvx"), strict).empty());
  EXPECT_FALSE(WhyNotFetched(Address("http://h.test/s.pvx"), strict).empty());
  EXPECT_TRUE(WhyNotFetched(Address("http://h.test/s.pvx"), open).empty());
  EXPECT_TRUE(
      WhyNotFetched(Address("http://h.test/s.pvx#sha256=" + std::string(64, '0')), strict).empty());
}

TEST(RequestFor, IsConditionalOnlyForTheCopyOfThisAddress) {
  const ShowAddress a = Address("https://h.test/s.pvx");
  CopyRecord held{"https://h.test/s.pvx", "\"e1\"", "Mon, 01 Jan 2024 00:00:00 GMT",
                  std::string(64, '0')};
  platform::WebRequest r = RequestFor(a, held, FetchPolicy{});
  EXPECT_EQ(r.ifNoneMatch, "\"e1\"");
  EXPECT_EQ(r.ifModifiedSince, "Mon, 01 Jan 2024 00:00:00 GMT");
  EXPECT_GT(r.maxBytes, 0);
  EXPECT_GT(r.timeoutMs, 0);
  EXPECT_GT(r.maxRedirects, 0);
  held.address = "https://other.test/s.pvx";
  r = RequestFor(a, held, FetchPolicy{});
  EXPECT_TRUE(r.ifNoneMatch.empty());
  EXPECT_TRUE(r.ifModifiedSince.empty());
}

TEST(DecideOnResponse, RefusesEveryBadAnswerAndTakesOnlyARealChange) {
  const ShowAddress a = Address("https://h.test/s.pvx");
  const CopyRecord none;
  const std::string keptText =
      "[Pavix]\r\nHomeURL=http://home.test/\r\n[Page1]\r\nURL=http://a.test/\r\n";
  const CopyRecord held{a.fetchAddress, "\"e1\"", "", platform::Sha256Hex(keptText)};
  platform::WebResponse failed;
  failed.failure = platform::WebFailure::Certificate;
  failed.detail = "The host name did not match";
  platform::WebResponse big = Answer(200, std::string(5 * 1024 * 1024, 'x'));

  struct Case {
    const char* what;
    platform::WebResponse response;
    CopyRecord held;
    FetchVerdict verdict;
    std::string reason;
  };
  const Case cases[] = {
      {"new show", Answer(200), none, FetchVerdict::Changed, ""},
      {"same bytes again", Answer(200), held, FetchVerdict::Unchanged, ""},
      {"not modified", Answer(304, ""), held, FetchVerdict::Unchanged, ""},
      {"304 without a copy", Answer(304, ""), none, FetchVerdict::Refused,
       "304 Not Modified, but no copy is held"},
      {"server error", Answer(500), held, FetchVerdict::Refused, "HTTP 500"},
      {"moved", Answer(302), held, FetchVerdict::Refused, "HTTP 302"},
      {"html by type", Answer(200, kShow, "text/html; charset=utf-8"), held, FetchVerdict::Refused,
       "an HTML page, not a presentation"},
      {"html by body", Answer(200, "\n  <html><body>[Page1]</body></html>"), held,
       FetchVerdict::Refused, "an HTML page, not a presentation"},
      {"no pages", Answer(200, "[Pavix]\nHomeURL=http://home.test/\n[ToolRunPlay]\n"), held,
       FetchVerdict::Refused, "it has no pages"},
      {"not INI at all", Answer(200, std::string("\x89PNG\r\n\x1a\n", 8)), held,
       FetchVerdict::Refused, "it has no pages"},
      {"too big", big, held, FetchVerdict::Refused, "more than 4194304 bytes"},
      {"certificate", failed, held, FetchVerdict::Refused,
       "certificate refused (The host name did not match)"},
  };
  for (const Case& c : cases) {
    const FetchDecision d = DecideOnResponse(c.response, a, c.held, FetchPolicy{});
    EXPECT_EQ(d.verdict, c.verdict) << c.what;
    EXPECT_EQ(d.reason, c.reason) << c.what;
  }
  const FetchDecision changed = DecideOnResponse(Answer(200), a, none, FetchPolicy{});
  EXPECT_EQ(changed.showText, keptText);
  EXPECT_EQ(changed.sha256, platform::Sha256Hex(keptText));
}

TEST(DecideOnResponse, AnExpectedHashPinsTheServedBytes) {
  const std::string hash = platform::Sha256Hex(kShow);
  const ShowAddress pinned = Address("http://h.test/s.pvx#sha256=" + hash);
  EXPECT_EQ(DecideOnResponse(Answer(200), pinned, {}, FetchPolicy{}).verdict,
            FetchVerdict::Changed);
  const FetchDecision other =
      DecideOnResponse(Answer(200, kShow + "[Page2]\nURL=http://evil.test/\n"), pinned, {}, {});
  EXPECT_EQ(other.verdict, FetchVerdict::Refused);
  EXPECT_EQ(other.reason, "its SHA-256 is not the expected one");
}

TEST(CopyRecord, RoundTripsAndChecksTheCopy) {
  const CopyRecord record{"https://h.test/s.pvx", "W/\"x=1\"", "Tue, 02 Jan 2024 10:00:00 GMT",
                          platform::Sha256Hex("copy")};
  EXPECT_EQ(ParseCopyRecord(CopyRecordText(record)), record);
  EXPECT_FALSE(ParseCopyRecord("address=https://h.test/\nsha256=" + record.sha256));
  EXPECT_FALSE(ParseCopyRecord(""));
  EXPECT_TRUE(CopyMatchesRecord("copy", record, "https://h.test/s.pvx"));
  EXPECT_FALSE(CopyMatchesRecord("copy!", record, "https://h.test/s.pvx"));
  EXPECT_FALSE(CopyMatchesRecord("copy", record, "https://h.test/other.pvx"));
}

TEST(CopyPathsFor, StaysInTheCacheFolderWhateverTheAddress) {
  const CopyPaths paths = CopyPathsFor("/c/", "https://h.test/../../etc/passwd");
  for (const std::string& path : {paths.copy, paths.record, paths.staging}) {
    EXPECT_EQ(path.rfind("/c/web-show-", 0), 0u) << path;
    EXPECT_EQ(path.find("..", 3), std::string::npos) << path;
  }
  EXPECT_NE(CopyPathsFor("/c/", "https://a.test/s.pvx").copy,
            CopyPathsFor("/c/", "https://b.test/s.pvx").copy);
}

TEST(PollSecondsOf, FallsBackToTheDefaultAndKeepsAFloor) {
  EXPECT_EQ(PollSecondsOf(0), kDefaultPollSeconds);
  EXPECT_EQ(PollSecondsOf(-5), kDefaultPollSeconds);
  EXPECT_EQ(PollSecondsOf(1), 10);
  EXPECT_EQ(PollSecondsOf(900), 900);
}

}  // namespace
}  // namespace pav::document
