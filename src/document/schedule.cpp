#include "document/schedule.h"

#include <chrono>
#include <string_view>

#include "document/fields.h"
#include "platform/text_encoding.h"

namespace pav::document {
namespace {

constexpr int kMinutesPerDay = 24 * 60;
constexpr std::string_view kDayNames[] = {"MONDAY", "TUESDAY",  "WEDNESDAY", "THURSDAY",
                                          "FRIDAY", "SATURDAY", "SUNDAY"};

// The comma-separated items of a value, each trimmed; an empty item is kept, so that
// "Mon,,Tue" is refused rather than read as two days.
std::vector<std::string> Items(const std::string& value) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = value.find(',', start);
    items.push_back(TrimSpaces(value.substr(start, comma - start)));
    if (comma == std::string::npos) return items;
    start = comma + 1;
  }
}

// Monday 0 .. Sunday 6, from the three-letter or the full English name in any case.
std::optional<int> DayNumber(const std::string& text) {
  const std::string upper = platform::AsciiUppered(text);
  for (int i = 0; i < 7; ++i) {
    if (upper == kDayNames[i] || (upper.size() == 3 && kDayNames[i].starts_with(upper))) return i;
  }
  return std::nullopt;
}

std::optional<int> Digits(std::string_view text) {
  if (text.empty() || text.size() > 4) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// "HH:MM" from 00:00 to 23:59, or "24:00" where allowEnd: minutes of the day.
std::optional<int> Minutes(const std::string& text, bool allowEnd) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || colon > 2 || text.size() - colon != 3) {
    return std::nullopt;
  }
  const std::optional<int> h = Digits(std::string_view(text).substr(0, colon));
  const std::optional<int> m = Digits(std::string_view(text).substr(colon + 1));
  if (!h || !m || *m > 59) return std::nullopt;
  const int minutes = *h * 60 + *m;
  if (minutes < kMinutesPerDay || (allowEnd && minutes == kMinutesPerDay)) return minutes;
  return std::nullopt;
}

// "YYYY-MM-DD", a real date: days since 1970-01-01.
std::optional<std::int64_t> Day(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const std::optional<int> y = Digits(std::string_view(text).substr(0, 4));
  const std::optional<int> m = Digits(std::string_view(text).substr(5, 2));
  const std::optional<int> d = Digits(std::string_view(text).substr(8, 2));
  if (!y || !m || !d) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{*y},
                                         std::chrono::month{static_cast<unsigned>(*m)},
                                         std::chrono::day{static_cast<unsigned>(*d)}};
  if (!date.ok()) return std::nullopt;
  return std::chrono::sys_days{date}.time_since_epoch().count();
}

std::string ParseDays(const std::string& value, std::array<bool, 7>& days) {
  days.fill(false);
  for (const std::string& item : Items(value)) {
    const std::size_t dash = item.find('-');
    const std::optional<int> from = DayNumber(TrimSpaces(item.substr(0, dash)));
    const std::optional<int> to =
        dash == std::string::npos ? from : DayNumber(TrimSpaces(item.substr(dash + 1)));
    if (!from || !to) {
      return "'" + item + "' is not a day (Mon, Tue, Wed, Thu, Fri, Sat, Sun) or a range of days";
    }
    // A range may wrap over the week's end: "Fri-Mon".
    for (int d = *from;; d = (d + 1) % 7) {
      days[static_cast<std::size_t>(d)] = true;
      if (d == *to) break;
    }
  }
  return {};
}

std::string ParseTimes(const std::string& value, std::vector<std::pair<int, int>>& times) {
  times.clear();
  for (const std::string& item : Items(value)) {
    const std::size_t dash = item.find('-');
    const std::optional<int> from =
        dash == std::string::npos ? std::nullopt : Minutes(TrimSpaces(item.substr(0, dash)), false);
    const std::optional<int> to =
        dash == std::string::npos ? std::nullopt : Minutes(TrimSpaces(item.substr(dash + 1)), true);
    if (!from || !to) return "'" + item + "' is not a range of times of day (HH:MM-HH:MM)";
    if (*from == *to) return "'" + item + "' begins and ends at the same time";
    times.emplace_back(*from, *to == kMinutesPerDay ? 0 : *to);
  }
  return {};
}

std::string ParseDates(const std::string& value, ScheduleRule& rule) {
  const std::size_t slash = value.find('/');
  const std::string first = TrimSpaces(value.substr(0, slash));
  const std::string last = slash == std::string::npos ? first : TrimSpaces(value.substr(slash + 1));
  if (first.empty() && last.empty()) return "give a first or a last date (YYYY-MM-DD/YYYY-MM-DD)";
  std::optional<std::int64_t> from, to;
  if (!first.empty() && !(from = Day(first))) return "'" + first + "' is not a date (YYYY-MM-DD)";
  if (!last.empty() && !(to = Day(last))) return "'" + last + "' is not a date (YYYY-MM-DD)";
  if (from && to && *from > *to) return "the first date comes after the last";
  rule.firstDay = from;
  rule.lastDay = to;
  return {};
}

// The part of the rule that judges a day: its weekday and the date range.
bool DayAllowed(const ScheduleRule& rule, std::int64_t day) {
  if (rule.firstDay && day < *rule.firstDay) return false;
  if (rule.lastDay && day > *rule.lastDay) return false;
  if (!rule.days) return true;
  const std::chrono::weekday weekday{std::chrono::sys_days{std::chrono::days{day}}};
  return (*rule.days)[weekday.iso_encoding() - 1];
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a >= 0 ? a / b : (a - b + 1) / b;
}

}  // namespace

std::string ScheduleValueProblem(const std::string& key, const std::string& value) {
  const std::string text = TrimSpaces(value);
  if (text.empty()) return {};
  ScheduleRule rule;
  const std::string upper = platform::AsciiUppered(key);
  if (upper == "SHOWDAYS") {
    std::array<bool, 7> days{};
    return ParseDays(text, days);
  }
  if (upper == "SHOWTIMES") return ParseTimes(text, rule.times);
  if (upper == "SHOWDATES") return ParseDates(text, rule);
  return "'" + key + "' is not a schedule key";
}

ScheduleRule ParseSchedule(const PageSchedule& schedule, std::vector<ScheduleProblem>* problems) {
  ScheduleRule rule;
  auto note = [problems](const char* key, const std::string& value, std::string why) {
    const bool good = why.empty();
    if (problems && !good) problems->push_back({key, value, std::move(why)});
    return good;
  };
  if (!TrimSpaces(schedule.Days).empty()) {
    std::array<bool, 7> days{};
    if (note("ShowDays", schedule.Days, ParseDays(TrimSpaces(schedule.Days), days))) {
      rule.days = days;
    }
  }
  if (!TrimSpaces(schedule.Times).empty()) {
    std::vector<std::pair<int, int>> times;
    if (note("ShowTimes", schedule.Times, ParseTimes(TrimSpaces(schedule.Times), times))) {
      rule.times = std::move(times);
    }
  }
  if (!TrimSpaces(schedule.Dates).empty()) {
    ScheduleRule dates;
    if (note("ShowDates", schedule.Dates, ParseDates(TrimSpaces(schedule.Dates), dates))) {
      rule.firstDay = dates.firstDay;
      rule.lastDay = dates.lastDay;
    }
  }
  return rule;
}

bool InSchedule(const ScheduleRule& rule, LocalTime now) {
  const std::int64_t day = FloorDiv(now, kSecondsPerDay);
  const int minute = static_cast<int>((now - day * kSecondsPerDay) / 60);
  if (rule.times.empty()) return DayAllowed(rule, day);
  for (const auto& [from, to] : rule.times) {
    if (from < to || to == 0) {
      if (minute >= from && (to == 0 || minute < to) && DayAllowed(rule, day)) return true;
    } else {
      // Across midnight: the evening part is the day's own, the morning part the day before's.
      if (minute >= from && DayAllowed(rule, day)) return true;
      if (minute < to && DayAllowed(rule, day - 1)) return true;
    }
  }
  return false;
}

bool InSchedule(const PageSchedule& schedule, LocalTime now) {
  if (schedule.Empty()) return true;
  return InSchedule(ParseSchedule(schedule), now);
}

bool NoPageInSchedule(const Presentation& p, LocalTime now) {
  if (p.Pages.empty()) return false;
  for (const PageItem& page : p.Pages) {
    if (InSchedule(page.Schedule, now)) return false;
  }
  return true;
}

}  // namespace pav::document
