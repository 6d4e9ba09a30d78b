#pragma once
// When a page may be shown: its optional showing times, kept in its section as "ShowDays",
// "ShowTimes" and "ShowDates" (docs/presentation-file.md). The model holds the texts as
// the file has them, so that a value this program cannot read survives a save; the rules
// are read from them when the show asks.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/presentation.h"
#include "platform/platform.h"

namespace pav::document {

// A page's showing times as read: each part present only when its key held a value that
// reads; a missing or unreadable key sets no limit.
struct ScheduleRule {
  std::optional<std::array<bool, 7>> days;  // Monday first
  // Minutes of the day, from inclusive, to exclusive; to <= from crosses midnight.
  std::vector<std::pair<int, int>> times;
  // Days since 1970-01-01, inclusive; none: open on that side.
  std::optional<std::int64_t> firstDay, lastDay;
  bool Limits() const { return days || !times.empty() || firstDay || lastDay; }
};

// A key whose value does not read: which key, its value, and why.
struct ScheduleProblem {
  std::string key, value, why;
};

// Parses the three keys; each unreadable one is left out of the rule and named in
// problems (when given).
ScheduleRule ParseSchedule(const PageSchedule& schedule,
                           std::vector<ScheduleProblem>* problems = nullptr);
// Why the value of that key ("ShowDays", "ShowTimes", "ShowDates") does not read; empty
// when it does (an empty value does).
std::string ScheduleValueProblem(const std::string& key, const std::string& value);

// Whether the rule lets the page show at now. A time range that crosses midnight belongs
// to the day it starts on: "ShowDays=Fri" with "ShowTimes=22:00-02:00" shows until 02:00 on
// Saturday, and the date range is judged on that same day.
bool InSchedule(const ScheduleRule& rule, LocalTime now);
bool InSchedule(const PageSchedule& schedule, LocalTime now);

// The show has pages and none of them is in its time at now: the screen goes off.
bool NoPageInSchedule(const Presentation& p, LocalTime now);

}  // namespace pav::document
