#pragma once
// The one in-memory presentation: pages with display times, the home page, the include
// and exclude lists and the playing options. Lists are numbered from 1 in the program's
// reckoning; here they are vectors, entry N at index N - 1.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pav::document {

// Keys of a section that the program does not know, in file order: a save writes them back
// as they were, so that a newer program's or a person's settings survive.
using OtherKeys = std::vector<std::pair<std::string, std::string>>;

// A page's optional showing times, as the texts of its "ShowDays", "ShowTimes" and
// "ShowDates" keys (document/schedule.h reads them); empty: no limit.
struct PageSchedule {
  std::string Days;
  std::string Times;
  std::string Dates;
  bool Empty() const { return Days.empty() && Times.empty() && Dates.empty(); }
  bool operator==(const PageSchedule&) const = default;
};

// What the screen does while no page of the show is in its time: a black page, or the
// monitor put to sleep (DPMS) over the black page.
enum class ScreenOffMode : std::uint8_t { Black, PowerOff };

struct PageItem {
  PageItem() = default;
  PageItem(std::string url, bool useDefaultTime = true, std::int32_t time = 0)
      : URL(std::move(url)), UseDefaultTime(useDefaultTime), Time(time) {}
  std::string URL;
  bool UseDefaultTime = true;
  std::int32_t Time = 0;  // seconds
  PageSchedule Schedule;
  OtherKeys Other;
  bool operator==(const PageItem&) const = default;
};

struct AddressItem {
  AddressItem() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): lists are written as {address, ...}
  AddressItem(std::string url) : URL(std::move(url)) {}
  std::string URL;  // an address prefix
  OtherKeys Other;
  bool operator==(const AddressItem&) const = default;
};

// The lists hold at most this many entries (the dialog lists count in 16 bits).
constexpr int kMaxListEntries = 32767;

struct Presentation {
  std::string FilePath;
  std::string HomeURL;
  bool AutoHome = false;
  bool AutoLoop = true;
  std::int32_t DefaultTime = 10;
  bool WaitComplete = true;
  std::int32_t MaxTime = 300;  // seconds a page may take before it is given up
  std::int32_t Refresh = 10;   // minutes after which a page is loaded again; 0 never
  bool PlayOffline = false;    // pages with a saved copy are shown from it, unasked
  bool AllowRestrictions = true;
  // The lists decide every request a page makes (images, scripts, fetches), not only
  // its navigations: for a closed kiosk.
  bool RestrictAllRequests = false;
  // Off, a kiosk skips the built-in intro page: the first page loads at start-up.
  bool ShowIntro = true;
  ScreenOffMode ScreenOff = ScreenOffMode::Black;
  std::int32_t CurrentPage = 1;
  std::vector<PageItem> Pages;
  std::vector<AddressItem> Includes;
  std::vector<AddressItem> Excludes;
  // The options section's keys that a save does not write itself (WaitComplete, FirstPage,
  // PlayOffline, unknown ones), and whole sections that are neither options, entries nor
  // tool bar sections.
  OtherKeys OtherOptions;
  std::vector<std::pair<std::string, OtherKeys>> OtherSections;
  bool Changed = false;
  bool IsDefaultFile = false;
  // The web address the show comes from; empty for a local file. FilePath is then the
  // verified local copy, which the program never writes itself.
  std::string SourceAddress;
  bool operator==(const Presentation&) const = default;
};

// The values of a new, empty presentation; FilePath, MaxTime, AllowRestrictions and
// IsDefaultFile stay. (The dialog refill that follows a reset is the caller's.)
void ResetPresentationFields(Presentation& p);

}  // namespace pav::document
