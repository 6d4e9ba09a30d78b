// The status address and the metrics file of a running show on the simulated platform:
// what is served to whom, what the file holds as the show goes on, and the settings that
// open them.
#include "fleet/monitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "fleet/metrics_text.h"
#include "support/log_capture.h"
#include "support/run_harness.h"

namespace pav::fleet {
namespace {

using platform::HttpRequest;

TEST(Token, OnlyTheWholeTokenAfterBearer) {
  const std::string token = "0123456789abcdefXYZ";
  EXPECT_TRUE(CarriesToken("Bearer " + token, token));
  EXPECT_FALSE(CarriesToken("Bearer " + token + "x", token));
  EXPECT_FALSE(CarriesToken("Bearer 0123456789abcdefXYz", token));
  EXPECT_FALSE(CarriesToken("Basic " + token, token));
  EXPECT_FALSE(CarriesToken(token, token));
  EXPECT_FALSE(CarriesToken("Bearer ", ""));  // no token opens nothing
}

class Monitoring : public ::testing::Test {
 protected:
  void SetSetting(const std::string& name, const std::string& value) {
    h.SetMachineValue(h.program.keys.machineKey, name, value);
  }
  void StartShow() {
    show = h.WritePresentation({{"http://one.test/", 10}, {"http://two.test/", 10}});
    h.Start(show);
    StartMonitoring(h.program, monitor);
  }
  platform::HttpAnswer Ask(const std::string& path, bool loopback = true,
                           const std::string& authorization = "") {
    auto answer = h.sim.statusServer.Ask(HttpRequest{"GET", path, loopback, authorization});
    EXPECT_TRUE(answer.has_value()) << "nothing listens";
    return answer.value_or(platform::HttpAnswer{0, "", {}});
  }
  static std::string Body(const platform::HttpAnswer& a) {
    return std::string(a.body.begin(), a.body.end());
  }
  std::string FileText(const std::string& path) {
    auto bytes = h.sim.Get().files->ReadFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(missing)");
  }
  void TearDown() override { StopMonitoring(h.program, monitor); }

  test::RunHarness h;
  Monitor monitor;
  std::string show;
};

TEST_F(Monitoring, OffUnlessAnAddressIsSet) {
  StartShow();
  EXPECT_FALSE(h.sim.statusServer.listening);
  EXPECT_FALSE(monitor.listening.has_value());
}

TEST(PlaysAShow, OnlyARunThatPlaysIsMonitored) {
  // The preview, the settings dialog and the password change of a second copy must not take
  // the port from the copy that plays.
  const std::pair<const char*, bool> cases[] = {{"", true},         {"/s", true},
                                                {"show.pvx", true}, {"/p 1234", false},
                                                {"/c", false},      {"/a", false}};
  for (const auto& [arguments, plays] : cases) {
    test::RunHarness h;
    h.program.facts.ArgumentText = arguments;
    EXPECT_EQ(PlaysAShow(h.program), plays) << '"' << arguments << '"';
  }
}

TEST_F(Monitoring, AShowFileCannotOpenThePort) {
  // A presentation is a document that may come from anyone.
  const std::string path =
      h.WritePresentation({{"http://one.test/", 10}}, {"MetricsAddress=0.0.0.0:9464"});
  h.Start(path);
  StartMonitoring(h.program, monitor);
  EXPECT_FALSE(h.sim.statusServer.listening);
}

TEST_F(Monitoring, ServesMetricsStatusPageAndThumbnail) {
  SetSetting("MetricsAddress", "9555");
  h.sim.capture.screenPng = {0x89, 'P', 'N', 'G'};
  StartShow();
  ASSERT_TRUE(h.sim.statusServer.listening);
  EXPECT_EQ(h.sim.statusServer.host, "127.0.0.1");
  EXPECT_EQ(h.sim.statusServer.port, 9555);
  h.Seconds(8);  // the intro for 2 s, then page 1

  const auto metrics = Ask("/metrics");
  EXPECT_EQ(metrics.status, 200);
  EXPECT_EQ(metrics.contentType, "text/plain; version=0.0.4; charset=utf-8");
  EXPECT_NE(Body(metrics).find("pavorel_page_info{number=\"1\",address=\"http://one.test/\"} 1"),
            std::string::npos)
      << Body(metrics);

  const auto page = Ask("/");
  EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
  EXPECT_NE(Body(page).find("<span id=\"health\" class=\"ok\">ok</span>"), std::string::npos);
  EXPECT_NE(Body(page).find("1 of 2: http://one.test/"), std::string::npos);
  EXPECT_NE(Body(page).find("/thumbnail.png"), std::string::npos);

  const auto thumbnail = Ask("/thumbnail.png");
  EXPECT_EQ(thumbnail.status, 200);
  EXPECT_EQ(thumbnail.contentType, "image/png");
  EXPECT_EQ(thumbnail.body, h.sim.capture.screenPng);
  EXPECT_EQ(h.sim.capture.log.back(), "ScreenPng " + std::to_string(kThumbnailWidth));

  // Asked again and again, the screen is grabbed once in a while, not at every request.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Ask("/thumbnail.png").body, h.sim.capture.screenPng);
  const auto grabs = [&] {
    return std::count(h.sim.capture.log.begin(), h.sim.capture.log.end(),
                      "ScreenPng " + std::to_string(kThumbnailWidth));
  };
  EXPECT_EQ(grabs(), 1);
  h.Seconds(kThumbnailSeconds);
  Ask("/thumbnail.png");
  EXPECT_EQ(grabs(), 2);

  EXPECT_EQ(Ask("/etc/passwd").status, 404);
  EXPECT_EQ(h.sim.statusServer.Ask(HttpRequest{"POST", "/metrics", true, ""})->status, 405);
  h.sim.capture.captureFails = true;
  h.Seconds(kThumbnailSeconds);
  EXPECT_EQ(Ask("/thumbnail.png").status, 503);
}

TEST_F(Monitoring, ThumbnailForOtherMachinesOnlyWithTheToken) {
  const std::string token = "s3cret-token-for-the-screen";
  const std::string tokenFile = h.WriteFile("token", token + "\n");
  std::filesystem::permissions(
      tokenFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  SetSetting("MetricsAddress", "0.0.0.0:9464");
  SetSetting("MetricsTokenFile", tokenFile);
  h.sim.capture.screenPng = {1, 2, 3};
  test::LogCapture log;
  StartShow();
  ASSERT_TRUE(h.sim.statusServer.listening);
  EXPECT_TRUE(log.Has("metrics listening: 0.0.0.0:9464 (open to other machines)"));

  EXPECT_EQ(Ask("/thumbnail.png", false).status, 403);
  EXPECT_EQ(Ask("/thumbnail.png", false, "Bearer wrong").status, 403);
  EXPECT_EQ(Body(Ask("/", false)).find("thumbnail"), std::string::npos);
  EXPECT_EQ(Ask("/thumbnail.png", false, "Bearer " + token).status, 200);
  EXPECT_NE(Body(Ask("/", false, "Bearer " + token)).find("/thumbnail.png"), std::string::npos);
  // Metrics and the page need no token; the token is never written to the log.
  EXPECT_EQ(Ask("/metrics", false).status, 200);
  for (const std::string& line : log.lines) EXPECT_EQ(line.find(token), std::string::npos) << line;
}

TEST_F(Monitoring, TokenFileThatOthersMayReadOpensNothing) {
  const std::string token = "s3cret-token-for-the-screen";
  const std::string open = h.WriteFile("open-token", token);
  std::filesystem::permissions(open, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
  const std::string shortOne = h.WriteFile("short-token", "abc");
  std::filesystem::permissions(shortOne, std::filesystem::perms::owner_read);
  struct Case {
    std::string path, reason;
  } cases[] = {{open, "may be read by others"},
               {shortOne, "shorter than 16"},
               {h.sim.Root() + "current/none", "cannot read"}};
  for (const Case& c : cases) {
    std::string reason;
    EXPECT_EQ(ReadToken(*h.sim.Get().files, c.path, reason), "") << c.path;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    EXPECT_EQ(reason.find(token), std::string::npos);
  }
  SetSetting("MetricsAddress", "0.0.0.0:9464");
  SetSetting("MetricsTokenFile", open);
  h.sim.capture.screenPng = {1, 2, 3};
  test::LogCapture log;
  StartShow();
  EXPECT_TRUE(log.Has("metrics token refused"));
  EXPECT_EQ(Ask("/thumbnail.png", false, "Bearer " + token).status, 403);
  EXPECT_EQ(Ask("/thumbnail.png", true).status, 200);
}

TEST_F(Monitoring, AddressThatCannotBeUsedIsSaid) {
  struct Case {
    const char* address;
    bool listenFails;
    const char* said;
  } cases[] = {{"metrics", false, "metrics address refused: MetricsAddress: not a port number"},
               {"9464", true, "metrics address refused: 9464: address already in use"}};
  for (const Case& c : cases) {
    test::RunHarness run;
    run.SetMachineValue(run.program.keys.machineKey, "MetricsAddress", c.address);
    run.sim.statusServer.listenFails = c.listenFails;
    run.Start(run.WritePresentation({{"http://one.test/", 10}}));
    test::LogCapture log;
    Monitor m;
    StartMonitoring(run.program, m);
    EXPECT_TRUE(log.Has(c.said)) << c.address;
    EXPECT_FALSE(m.listening.has_value());
    StopMonitoring(run.program, m);
  }
}

TEST_F(Monitoring, MetricsFileFollowsTheShow) {
  const std::string file = h.sim.Root() + "current/pavorel.prom";
  SetSetting("MetricsFile", file);
  StartShow();
  EXPECT_NE(FileText(file).find("pavorel_pages_shown_total 0\n"), std::string::npos);
  h.Seconds(kMetricsFileIntervalMs / 1000.0);
  // The intro (2 s), page 1 (10 s) and page 2 have been shown.
  EXPECT_NE(FileText(file).find("pavorel_pages_shown_total 3\n"), std::string::npos)
      << FileText(file);
  EXPECT_EQ(FileText(file),
            MetricsText(ReadShowStatus(h.program, monitor.version, monitor.startedAt)));
}

TEST_F(Monitoring, MetricsFileThatCannotBeWrittenIsSaidOnce) {
  const std::string file = h.sim.Root() + "current/no-such-folder/pavorel.prom";
  SetSetting("MetricsFile", file);
  test::LogCapture log;
  StartShow();
  h.Seconds(3 * kMetricsFileIntervalMs / 1000.0);
  int said = 0;
  for (const std::string& line : log.lines)
    said += line.find("metrics file not written") != std::string::npos;
  EXPECT_EQ(said, 1);
  h.sim.Get().files->CreateDirectory(h.sim.Root() + "current/no-such-folder");
  h.Seconds(kMetricsFileIntervalMs / 1000.0);
  EXPECT_TRUE(log.Has("metrics file written"));
  EXPECT_NE(FileText(file), "(missing)");
}

TEST_F(Monitoring, VersionIsTheFilesDigestUnlessTheFetcherNamesOne) {
  StartShow();
  const std::string first = ShowVersion(h.program, monitor.version);
  EXPECT_EQ(first.size(), 64u);
  EXPECT_EQ(ShowVersion(h.program, monitor.version), first);
  h.WritePresentation({{"http://three.test/", 10}});
  const std::string second = ShowVersion(h.program, monitor.version);
  EXPECT_NE(second, first);
  EXPECT_EQ(second.size(), 64u);
  h.program.showVersion = "\"etag-7\"";
  const std::string text =
      MetricsText(ReadShowStatus(h.program, monitor.version, monitor.startedAt));
  EXPECT_NE(text.find("pavorel_show_info{version=\"\\\"etag-7\\\"\"} 1"), std::string::npos)
      << text;
}

TEST_F(Monitoring, OutsideTextIsEscaped) {
  const std::string odd = "http://odd.test/a\"b\\c<script>";
  show = h.WritePresentation({{odd, 10}});
  h.Start(show);
  h.sim.browsers.scriptedLoads[odd] = {platform::sim::SimBrowsers::Answer::Fails,
                                       platform::LoadOutcome{platform::LoadFailure::Network, 0}};
  h.Seconds(5);
  ShowStatus status = ReadShowStatus(h.program, monitor.version, monitor.startedAt);
  status.pageAddress = odd;
  EXPECT_NE(MetricsText(status).find("address=\"http://odd.test/a\\\"b\\\\c<script>\""),
            std::string::npos);
  const std::string page = StatusPageHtml(status, false);
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_NE(page.find("a&quot;b\\c&lt;script&gt;"), std::string::npos);
}

// With a run on a further monitor, the counters are the sum of both runs (so existing
// series keep one value each), the health is the worse one's, and the per-monitor
// families and the status page name each run.
TEST_F(Monitoring, EveryMonitorsRunIsCountedAndNamed) {
  SetSetting("MetricsAddress", "9464");
  StartShow();
  test::RunHarness second;
  second.SetMachineValue(second.program.keys.machineKey, "ProgramMemoryMB", "100");
  second.sim.system.programResidentBytes = 200 << 20;
  second.sim.browsers.scriptedLoads["http://gone.test/"] = {
      platform::sim::SimBrowsers::Answer::Fails,
      platform::LoadOutcome{platform::LoadFailure::HttpStatus, 404}};
  second.Start(second.WritePresentation(
      {{"http://one.test/", 5}, {"http://gone.test/", 5}, {"http://two.test/", 5}},
      {"ShowIntro=False"}));
  monitor.monitorRuns = [&] {
    return RunsOnMonitors{{{"DP-1", &h.program, 0}, {"DP-2", &second.program, 0}}, {}};
  };
  h.Seconds(40);
  second.Seconds(40);
  const display::HealthCounters& lead = h.program.health.counters;
  const display::HealthCounters& other = second.program.health.counters;
  ASSERT_GT(other.recycledViews, 0);
  ASSERT_GT(other.pagesShown, 0);
  ASSERT_EQ(lead.recycledViews, 0);

  const std::string text = Body(Ask("/metrics"));
  const auto has = [&text](const std::string& line) {
    return text.find(line + "\n") != std::string::npos;
  };
  EXPECT_TRUE(
      has("pavorel_pages_shown_total " + std::to_string(lead.pagesShown + other.pagesShown)))
      << text;
  EXPECT_TRUE(has("pavorel_views_recycled_total " + std::to_string(other.recycledViews)));
  EXPECT_TRUE(
      has("pavorel_page_loads_failed_total{kind=\"http\"} " +
          std::to_string(other.failedByKind[static_cast<int>(platform::LoadFailure::HttpStatus)])));
  EXPECT_TRUE(has("pavorel_monitor_pages_shown_total{monitor=\"DP-1\"} " +
                  std::to_string(lead.pagesShown)));
  EXPECT_TRUE(has("pavorel_monitor_pages_shown_total{monitor=\"DP-2\"} " +
                  std::to_string(other.pagesShown)));
  // The failing page is the second run's: it alone is degraded, and so is the whole.
  EXPECT_TRUE(has("pavorel_monitor_health{monitor=\"DP-1\",state=\"ok\"} 1"));
  EXPECT_TRUE(has("pavorel_monitor_health{monitor=\"DP-2\",state=\"degraded\"} 1"));
  EXPECT_TRUE(has("pavorel_health{state=\"degraded\"} 1"));
  EXPECT_TRUE(has("pavorel_pages_failing 1"));
  // The page on show and the show are the lead's.
  const std::string leadPage = h.program.slots.SlotAddress[h.program.slots.VisibleSlot];
  EXPECT_NE(text.find("address=\"" + leadPage + "\"} 1"), std::string::npos);

  const std::string page = Body(Ask("/status"));
  EXPECT_NE(page.find("<td>DP-2</td><td class=\"degraded\">degraded</td>"), std::string::npos)
      << page;
  EXPECT_NE(page.find("<td id=\"views-recycled\">" + std::to_string(other.recycledViews) + "<"),
            std::string::npos);

  // The second monitor unplugged: its run is gone from the per-monitor families, and its
  // counts stay in the sums, which must never go down.
  RunCounters ended;
  AddEndedRun(ended, second.program);
  monitor.monitorRuns = [&] { return RunsOnMonitors{{{"DP-1", &h.program, 0}}, ended}; };
  const std::string after = Body(Ask("/metrics"));
  EXPECT_NE(after.find("pavorel_pages_shown_total " +
                       std::to_string(lead.pagesShown + other.pagesShown) + "\n"),
            std::string::npos)
      << after;
  EXPECT_NE(
      after.find("pavorel_views_recycled_total " + std::to_string(other.recycledViews) + "\n"),
      std::string::npos);
  EXPECT_EQ(after.find("monitor=\"DP-2\""), std::string::npos);
  EXPECT_NE(after.find("pavorel_health{state=\"ok\"} 1"), std::string::npos);
  monitor.monitorRuns = nullptr;
}

TEST_F(Monitoring, MemoryAsThePlatformCountsIt) {
  h.sim.system.programResidentBytes = 150 << 20;
  h.sim.browsers.rendererResidentBytes = 400 << 20;
  StartShow();
  const std::string text =
      MetricsText(ReadShowStatus(h.program, monitor.version, monitor.startedAt));
  EXPECT_NE(text.find("pavorel_resident_memory_bytes{process=\"program\"} 157286400\n"),
            std::string::npos);
  EXPECT_NE(text.find("pavorel_resident_memory_bytes{process=\"renderers\"} 419430400\n"),
            std::string::npos);
}

}  // namespace
}  // namespace pav::fleet
