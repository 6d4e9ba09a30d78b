#include "display/navigation_filter.h"

#include <gtest/gtest.h>

#include <ostream>

#include "app/program.h"
#include "document/address_rules.h"
#include "platform/log.h"
#include "support/filter_table.h"
#include "support/run_harness.h"

namespace pav::display {
namespace {

document::Presentation WithLists(std::vector<std::string> includes,
                                 std::vector<std::string> excludes, bool allow = true) {
  document::Presentation p;
  for (auto& u : includes) p.Includes.push_back({u});
  for (auto& u : excludes) p.Excludes.push_back({u});
  p.AllowRestrictions = allow;
  return p;
}

struct FilterCase {
  const char* name;
  std::vector<std::string> includes;
  std::vector<std::string> excludes;
  bool allow;
  std::string address;
  bool cancelled;
};

// Test output names a row by its name rather than by its bytes.
void PrintTo(const FilterCase& row, std::ostream* os) {
  *os << row.name;
}

class Restrictions : public ::testing::TestWithParam<FilterCase> {};

TEST_P(Restrictions, DecideByPrefixWithoutRegardToCase) {
  const FilterCase& c = GetParam();
  EXPECT_EQ(RestrictionsCancel(WithLists(c.includes, c.excludes, c.allow), c.address, false),
            c.cancelled);
}

const std::string P = "http://example.com";
const std::string Q = "http://example.com/private";

INSTANTIATE_TEST_SUITE_P(
    Table, Restrictions,
    ::testing::Values(
        FilterCase{"IncludeOtherCasePasses", {P}, {}, true, "HTTP://Example.COM/page", false},
        FilterCase{"IncludeMissCancels", {P}, {}, true, "http://other.test/", true},
        FilterCase{"LongerExcludeWins", {P}, {Q}, true, "http://example.com/PRIVATE/x", true},
        FilterCase{
            "IncludeButNotExcludePasses", {P}, {Q}, true, "http://example.com/public", false},
        FilterCase{"ExcludeOnlyBlocksItsPrefix", {}, {Q}, true, "http://EXAMPLE.com/private", true},
        FilterCase{"ExcludeOnlyLetsOthersPass", {}, {Q}, true, "http://other.test/", false},
        FilterCase{"PrefixLongerThanAddress",
                   {"http://example.com/abc"},
                   {},
                   true,
                   "http://example.com/ab",
                   true},
        FilterCase{"EmptyIncludeMatchesNothing", {"", P}, {}, true, "http://example.com/", false},
        FilterCase{"OnlyEmptyIncludesCancelAll", {"", ""}, {}, true, "http://example.com/", true},
        FilterCase{"EmptyExcludeBlocksNothing", {}, {""}, true, "http://example.com/", false},
        FilterCase{"RestrictionsOff", {P}, {Q}, false, "http://example.com/private", false},
        FilterCase{"HostContinuesWithADot", {P}, {}, true, "http://example.com.evil.test/", true},
        FilterCase{"HostIsAfterTheAt", {P}, {}, true, "http://example.com@evil.test/", true},
        FilterCase{
            "HostIsAfterUserAndPassword", {P}, {}, true, "http://example.com:pw@evil.test/", true},
        FilterCase{"ExactHost", {P}, {}, true, "http://example.com", false},
        FilterCase{"HostWithPath", {P}, {}, true, "http://example.com/x", false},
        FilterCase{"HostWithPort", {P}, {}, true, "http://example.com:8080/", false},
        FilterCase{"HostInOtherCase", {P}, {}, true, "http://EXAMPLE.com/", false},
        FilterCase{"HostWithQuery", {P}, {}, true, "http://example.com?q=1", false},
        FilterCase{"SchemeOnlyPrefix", {"https://"}, {}, true, "https://any.test/", false},
        FilterCase{"PrefixEndingInPath",
                   {"http://example.com/do"},
                   {},
                   true,
                   "http://example.com/docs",
                   false},
        FilterCase{"FilePrefix", {"file:///srv/show/"}, {}, true, "file:///srv/show/a.html", false},
        FilterCase{"AboutPage", {"about:"}, {}, true, "about:blank", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Restrictions, DecideEveryRowOfTheDocumentedTable) {
  const std::vector<test::FilterRow> rows = test::ReadFilterTable();
  ASSERT_FALSE(rows.empty()) << "no table in " << test::FilterTablePath();
  for (const test::FilterRow& row : rows) {
    const document::FilterDecision d =
        document::DecideAddress(WithLists(row.includes, row.excludes), row.address, {});
    EXPECT_EQ(document::DescribeRule(d), row.decision)
        << "row at line " << row.line << ": " << row.address << " (as " << d.normalised << ")";
    EXPECT_EQ(d.refused, row.decision.rfind("refused", 0) == 0) << "line " << row.line;
  }
}

TEST(Restrictions, ShowTheAddressAsNormalised) {
  struct Case {
    std::string address;
    std::string normalised;
  };
  for (const Case& c : {
           Case{"HTTP://u:p@Example.TEST//a/./b/../c?Q=1#frag", "http://example.test:80/a/c?Q=1"},
           Case{"https://xn--BCHER-kva.test", "https://xn--bcher-kva.test:443/"},
           Case{"http://bücher.test/", "http://xn--bcher-kva.test:80/"},
           Case{"http://[0:0::1]:8080", "http://[::1]:8080/"},
           Case{"http://0x7f.1/", "http://127.0.0.1:80/"},
           Case{"/srv/show/a.html", "/srv/show/a.html"},
       }) {
    EXPECT_EQ(document::DecideAddress(WithLists({}, {}), c.address, {}).normalised, c.normalised);
  }
}

TEST(Restrictions, PassTheProgramsOwnPagesWhateverTheListsSay) {
  const auto p = WithLists({"http://allowed.test/"}, {"/tmp/Pavix", "about:"});
  struct Case {
    std::string address;
    bool refused;
  };
  for (const Case& c : {Case{"/tmp/Pavix/index.html", false},
                        Case{"file:///tmp/Pavix/documentation.html#top", false},
                        Case{"file:///tmp/Pavix/%69ndex.html", false}, Case{"about:blank", false},
                        Case{"/tmp/Pavix/../secret.html", true}, Case{"/tmp/Pavix", true},
                        Case{"/tmp/PavixOther/a.html", true}, Case{"about:blankx", true}}) {
    EXPECT_EQ(RestrictionsCancel(p, c.address, false, "/tmp/Pavix"), c.refused) << c.address;
  }
}

TEST(Restrictions, KeepTheControlsOwnCancelWhenOff) {
  EXPECT_TRUE(RestrictionsCancel(WithLists({}, {}, false), "http://x/", true));
  EXPECT_FALSE(RestrictionsCancel(WithLists({}, {}, false), "http://x/", false));
}

TEST(SpecialAddresses, ATrailingCommaAddsNothingAndTwoCommasAddAnEmptyEntry) {
  EXPECT_TRUE(IsSpecialAddress("about:NavigationCanceled,", "ABOUT:navigationcanceled"));
  EXPECT_FALSE(IsSpecialAddress("about:NavigationCanceled,", ""));
  EXPECT_TRUE(IsSpecialAddress("a,,b", ""));
  EXPECT_FALSE(IsSpecialAddress("about:blank", "about:blan"));
}

class FilterInProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    h.Start(h.WritePresentation({{"http://one.test/", 30}}, {"AllowRestrictions=Yes"}));
    h.Ticks(3);
  }
  bool Raise(int slot, const std::string& address, bool topLevel = true) {
    return h.sim.browsers.Control(slot)->RaiseBeforeNavigate(address, topLevel);
  }
  test::RunHarness h;
};

TEST_F(FilterInProgram, TheAddressBoxFollowsTopLevelNavigationsThatPassOfEveryControl) {
  h.program.presentation.Excludes = {{"http://blocked.test/"}};
  h.addressBox.clear();
  EXPECT_FALSE(Raise(0, "http://a.test/"));
  EXPECT_EQ(h.addressBox, "http://a.test/") << "a control behind the one on show counts";
  EXPECT_FALSE(Raise(2, "http://frame.test/", false));
  EXPECT_EQ(h.addressBox, "http://a.test/") << "a frame never changes it";
  EXPECT_TRUE(Raise(1, "http://blocked.test/x"));
  EXPECT_EQ(h.addressBox, "http://a.test/") << "nor a cancelled navigation";
}

TEST_F(FilterInProgram, AnIncludeListThatMissesThePagesCancelsThemButNotTheProgramsOwn) {
  h.program.presentation.Includes = {{"http://allowed.test/"}};
  h.program.presentation.Excludes = {{h.Intro()}};
  EXPECT_TRUE(Raise(1, "http://one.test/"));
  EXPECT_FALSE(Raise(1, h.Intro()));
  for (const std::string& page : h.program.help.HelpPages) EXPECT_FALSE(Raise(1, page)) << page;
  EXPECT_FALSE(Raise(1, "http://allowed.test/page"));
}

TEST_F(FilterInProgram, TheEngineAsksAboutSubresourcesOnlyWhenTheShowRestrictsAllRequests) {
  ASSERT_TRUE(h.sim.browsers.refusesRequest) << "the program answers the engine's requests";
  auto& refuses = h.sim.browsers.refusesRequest;
  h.program.presentation.Includes = {{"http://allowed.test/"}};
  struct Case {
    bool restrictAll;
    std::string address;
    bool subresource;
    bool refused;
  };
  for (const Case& c :
       {Case{false, "http://other.test/a.js", true, false},
        Case{false, "http://other.test/file.zip", false, true},
        Case{false, "http://allowed.test/file.zip", false, false},
        Case{true, "http://other.test/a.js", true, true},
        Case{true, "http://allowed.test/a.js", true, false}, Case{true, h.Intro(), true, false}}) {
    h.program.presentation.RestrictAllRequests = c.restrictAll;
    EXPECT_EQ(refuses(c.address, c.subresource), c.refused)
        << c.address << (c.restrictAll ? " restricting all" : "");
  }
  h.program.presentation.AllowRestrictions = false;
  EXPECT_FALSE(refuses("http://other.test/a.js", true)) << "restrictions off";
}

TEST_F(FilterInProgram, ARefusedNavigationOfTheShowIsLoggedWithItsAddressAndRule) {
  std::vector<std::string> lines;
  platform::SetLogSink([&](platform::LogLevel, const std::string& line) { lines.push_back(line); });
  h.program.presentation.Excludes = {{"http://allowed.test/"}, {"http://blocked.test/"}};
  Raise(1, "http://blocked.test/x");
  Raise(1, "http://fine.test/");
  platform::SetLogSink(nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "pavorel: warning: navigation refused: slot 1 http://blocked.test/x (refused by "
            "exclude 2)");
}

TEST_F(FilterInProgram, ARefusedPageIsNoticedWhileBrowsingAndNeverDuringTheShow) {
  h.program.presentation.Excludes = {{"http://blocked.test/"}};
  const int visible = h.program.slots.VisibleSlot;
  const int behind = (visible + 1) % kSlotCount;
  struct Case {
    const char* name;
    bool navigationMode;
    int slot;
    std::string address;
    bool topLevel;
    std::vector<std::string> notices;
  };
  const std::vector<std::string> none;
  for (const Case& c : {
           Case{"refused while browsing",
                true,
                visible,
                "http://blocked.test/x",
                true,
                {"http://blocked.test/x is outside the allowed sites"}},
           Case{"allowed while browsing", true, visible, "http://fine.test/", true, none},
           Case{"a refused frame", true, visible, "http://blocked.test/ad", false, none},
           Case{"refused behind the page on show", true, behind, "http://blocked.test/", true,
                none},
           Case{"refused during the show", false, visible, "http://blocked.test/x", true, none},
       }) {
    h.sim.windows.notices.clear();
    h.program.run.NavigationMode = c.navigationMode;
    Raise(c.slot, c.address, c.topLevel);
    EXPECT_EQ(h.sim.windows.notices, c.notices) << c.name;
  }
}

TEST_F(FilterInProgram, InNavigationModeNavigationsCountAsActivityExceptTheSlotsOwnAndSpecialOnes) {
  h.program.presentation.Excludes = {{"http://blocked.test/"}};
  const int slot = h.program.slots.VisibleSlot;
  struct Case {
    bool navigationMode;
    std::string address;
    bool counts;
  };
  const std::string own = h.program.slots.SlotAddress[slot];
  ASSERT_FALSE(own.empty());
  for (const Case& c :
       {Case{true, "http://elsewhere.test/", true}, Case{true, "http://blocked.test/", true},
        Case{true, own, false}, Case{true, "about:navigationcanceled", false},
        Case{false, "http://elsewhere.test/", false}}) {
    h.program.run.NavigationMode = c.navigationMode;
    h.program.run.LastActivityAt = 0;
    Raise(slot, c.address);
    EXPECT_EQ(h.program.run.LastActivityAt != 0, c.counts) << c.address << " " << c.navigationMode;
  }
}

}  // namespace
}  // namespace pav::display
