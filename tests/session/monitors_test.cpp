#include "session/monitors.h"

#include <gtest/gtest.h>

namespace pav::session {
namespace {

using platform::MonitorArea;

MonitorArea M(const std::string& name, int left, int top, int width, int height,
              bool primary = false) {
  return MonitorArea{name, Rect{left, top, left + width, top + height}, primary};
}

std::vector<std::string> Names(const std::vector<MonitorArea>& list) {
  std::vector<std::string> names;
  for (const MonitorArea& m : list) names.push_back(m.name);
  return names;
}

TEST(Monitors, WhichMonitorsACoverAndWhichLeads) {
  struct Case {
    const char* what;
    std::vector<MonitorArea> all;
    std::vector<std::string> cover;
  };
  const Case cases[] = {
      {"one monitor", {M("a", 0, 0, 1280, 1024, true)}, {"a"}},
      {"primary on the right leads, the rest from the left",
       {M("c", 2560, 0, 1280, 1024), M("b", 1280, 0, 1280, 1024, true), M("a", 0, 0, 1280, 1024)},
       {"b", "a", "c"}},
      {"the whole output beside its virtual monitors is left out",
       {M("left", 0, 0, 1280, 1024, true), M("right", 1280, 0, 1280, 1024),
        M("screen", 0, 0, 2560, 1024)},
       {"left", "right"}},
      {"a primary that holds others is left out; the top left one leads",
       {M("screen", 0, 0, 2560, 1024, true), M("right", 1280, 0, 1280, 1024),
        M("left", 0, 0, 1280, 1024)},
       {"left", "right"}},
      {"two of one area (a mirror) count once",
       {M("a", 0, 0, 1920, 1080), M("b", 0, 0, 1920, 1080, true), M("c", 1920, 0, 1920, 1080)},
       {"a", "c"}},
      {"above and below",
       {M("low", 0, 1080, 1920, 1080), M("up", 0, 0, 1920, 1080)},
       {"up", "low"}},
      {"a monitor of no area is left out",
       {M("a", 0, 0, 0, 0, true), M("b", 0, 0, 800, 600)},
       {"b"}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Names(MonitorsToCover(c.all)), c.cover) << c.what;
}

TEST(Monitors, RunsFollowTheMonitorsThatComeAndGo) {
  const MonitorArea lead = M("left", 0, 0, 1280, 1024, true);
  const MonitorArea right = M("right", 1280, 0, 1280, 1024);
  const MonitorArea third = M("third", 2560, 0, 800, 600);

  RunChanges plugged = ChangeRuns({}, {lead, right, third});
  EXPECT_EQ(Names(plugged.add), (std::vector<std::string>{"right", "third"}));
  EXPECT_TRUE(plugged.remove.empty());

  RunChanges unplugged = ChangeRuns({right, third}, {lead, third});
  EXPECT_EQ(unplugged.remove, (std::vector<std::string>{"right"}));
  EXPECT_TRUE(unplugged.add.empty());

  MonitorArea wider = third;
  wider.area.right += 400;
  RunChanges resized = ChangeRuns({right, third}, {lead, right, wider});
  EXPECT_EQ(Names(resized.moved), (std::vector<std::string>{"third"}));
  EXPECT_TRUE(resized.add.empty() && resized.remove.empty());

  // The monitor of a run that now leads loses its run: the lead's run is the program's own.
  RunChanges promoted = ChangeRuns({right}, {right});
  EXPECT_EQ(promoted.remove, (std::vector<std::string>{"right"}));
  EXPECT_TRUE(ChangeRuns({right}, {}).remove.size() == 1);
}

TEST(Monitors, AMonitorsOwnShowIsNamedInTheSetting) {
  const std::string setting = " right = /shows/menu.pvx ;DP-2=https://host/a.pvx#x=1;;broken";
  EXPECT_EQ(ShowForMonitor(setting, "right"), "/shows/menu.pvx");
  EXPECT_EQ(ShowForMonitor(setting, "DP-2"), "https://host/a.pvx#x=1");  // "=" in the value
  EXPECT_EQ(ShowForMonitor(setting, "dp-2"), "");
  EXPECT_EQ(ShowForMonitor(setting, "broken"), "");
  EXPECT_EQ(ShowForMonitor("", "right"), "");
}

TEST(Monitors, OffsetPagesGoRoundTheShow) {
  EXPECT_EQ(OffsetPage(1, 1, 4), 2);
  EXPECT_EQ(OffsetPage(4, 1, 4), 1);
  EXPECT_EQ(OffsetPage(3, 6, 4), 1);
  EXPECT_EQ(OffsetPage(1, 1, 1), 1);
  EXPECT_EQ(OffsetPage(9, 0, 4), 4);  // a first page past the end is the last
  EXPECT_EQ(OffsetPage(2, 3, 0), 2);  // no pages: nothing to offset
}

}  // namespace
}  // namespace pav::session
