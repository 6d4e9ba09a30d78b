#include "document/schedule.h"

#include <gtest/gtest.h>

#include <chrono>

namespace pav::document {
namespace {

// Local seconds of a wall-clock date and time.
LocalTime At(int y, unsigned m, unsigned d, int h = 0, int min = 0) {
  const std::chrono::sys_days day{std::chrono::year{y} / m / d};
  return day.time_since_epoch().count() * kSecondsPerDay + h * 3600 + min * 60;
}

TEST(ScheduleTest, ShowsAPageOnlyInItsTime) {
  // 2024-01-15 is a Monday.
  struct Case {
    const char* name;
    PageSchedule schedule;
    LocalTime now;
    bool shown;
  };
  const Case cases[] = {
      {"no keys", {}, At(2024, 1, 15, 3), true},
      {"a weekday range", {"Mon-Fri", "", ""}, At(2024, 1, 19, 12), true},
      {"outside it", {"mon-fri", "", ""}, At(2024, 1, 20, 12), false},
      {"a range over the week's end", {"Fri-Mon", "", ""}, At(2024, 1, 21, 12), true},
      {"full names and a list", {"Tuesday, sunday", "", ""}, At(2024, 1, 16, 12), true},
      {"from is inclusive", {"", "08:00-18:00", ""}, At(2024, 1, 15, 8, 0), true},
      {"to is exclusive", {"", "08:00-18:00", ""}, At(2024, 1, 15, 18, 0), false},
      {"two ranges, the gap", {"", "08:00-12:00, 13:00-17:00", ""}, At(2024, 1, 15, 12, 30), false},
      {"up to 24:00", {"", "22:00-24:00", ""}, At(2024, 1, 15, 23, 59), true},
      {"across midnight, evening", {"", "22:00-06:00", ""}, At(2024, 1, 15, 23), true},
      {"across midnight, morning", {"", "22:00-06:00", ""}, At(2024, 1, 16, 5, 59), true},
      {"across midnight, day", {"", "22:00-06:00", ""}, At(2024, 1, 16, 6, 0), false},
      // The morning part belongs to the day the range starts on.
      {"Friday's night on Saturday", {"Fri", "22:00-02:00", ""}, At(2024, 1, 20, 1), true},
      {"no Thursday night on Friday", {"Fri", "22:00-02:00", ""}, At(2024, 1, 19, 1), false},
      {"last date's night", {"", "22:00-02:00", "2024-01-15"}, At(2024, 1, 16, 1), true},
      {"a date range", {"", "", "2024-01-10/2024-01-20"}, At(2024, 1, 20, 23, 59), true},
      {"after it", {"", "", "2024-01-10/2024-01-20"}, At(2024, 1, 21, 0), false},
      {"open to the end", {"", "", "2024-01-10/"}, At(2030, 1, 1), true},
      {"open from the start", {"", "", "/2024-01-10"}, At(2024, 1, 11), false},
      {"every key", {"Mon", "09:00-10:00", "2024-01-01/2024-01-31"}, At(2024, 1, 22, 9, 30), true},
      // A key that does not read sets no limit; the others still do.
      {"bad times, good days", {"Sat", "25:00-26:00", ""}, At(2024, 1, 20, 3), true},
      {"bad times, good days, other day", {"Sat", "25:00-26:00", ""}, At(2024, 1, 19, 3), false},
  };
  for (const Case& c : cases) EXPECT_EQ(InSchedule(c.schedule, c.now), c.shown) << c.name;
}

TEST(ScheduleTest, AValueThatDoesNotReadIsNamedWithWhy) {
  struct Case {
    const char* key;
    const char* value;
    const char* why;  // empty: reads
  };
  const Case cases[] = {
      {"ShowDays", "Mon-Fri,Sun", ""},
      {"ShowDays", "Mon,,Tue",
       "'' is not a day (Mon, Tue, Wed, Thu, Fri, Sat, Sun) or a range of days"},
      {"ShowDays", "Mo",
       "'Mo' is not a day (Mon, Tue, Wed, Thu, Fri, Sat, Sun) or a range of days"},
      {"ShowTimes", "8:30-17:00", ""},
      {"ShowTimes", "08:00", "'08:00' is not a range of times of day (HH:MM-HH:MM)"},
      {"ShowTimes", "08:60-09:00", "'08:60-09:00' is not a range of times of day (HH:MM-HH:MM)"},
      {"ShowTimes", "24:00-06:00", "'24:00-06:00' is not a range of times of day (HH:MM-HH:MM)"},
      {"ShowTimes", "08:00-08:00", "'08:00-08:00' begins and ends at the same time"},
      {"ShowDates", "2024-02-29", ""},
      {"ShowDates", "2023-02-29", "'2023-02-29' is not a date (YYYY-MM-DD)"},
      {"ShowDates", "2024-01-20/2024-01-10", "the first date comes after the last"},
      {"ShowDates", "/", "give a first or a last date (YYYY-MM-DD/YYYY-MM-DD)"},
      {"ShowDates", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScheduleValueProblem(c.key, c.value), c.why) << c.key << "=" << c.value;
  }
  std::vector<ScheduleProblem> problems;
  const ScheduleRule rule = ParseSchedule({"Sun", "x", "2024-13-01"}, &problems);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].key, "ShowTimes");
  EXPECT_EQ(problems[1].key, "ShowDates");
  EXPECT_TRUE(rule.days.has_value());
  EXPECT_FALSE(rule.firstDay || rule.lastDay || !rule.times.empty());
  // A bad value is set aside whole, not half read.
  problems.clear();
  EXPECT_FALSE(ParseSchedule({"Sun,Funday", "", ""}, &problems).days.has_value());
  EXPECT_EQ(problems.size(), 1u);
}

TEST(ScheduleTest, TheScreenGoesOffOnlyWhenEveryPageIsOutOfItsTime) {
  Presentation p;
  EXPECT_FALSE(NoPageInSchedule(p, At(2024, 1, 15)));  // no pages: nothing to switch off for
  p.Pages = {{"http://a/"}, {"http://b/"}};
  p.Pages[0].Schedule.Times = "08:00-18:00";
  p.Pages[1].Schedule.Days = "Sat";
  EXPECT_FALSE(NoPageInSchedule(p, At(2024, 1, 15, 9)));
  EXPECT_TRUE(NoPageInSchedule(p, At(2024, 1, 15, 20)));
  EXPECT_FALSE(NoPageInSchedule(p, At(2024, 1, 20, 20)));
}

}  // namespace
}  // namespace pav::document
