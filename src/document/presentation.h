#pragma once
// The one in-memory presentation: pages with display times, the home page, the include
// and exclude lists and the playing options. Lists are numbered from 1 in the program's
// reckoning; here they are vectors, entry N at index N - 1.

#include <cstdint>
#include <string>
#include <vector>

namespace pav::document {

struct PageItem {
  std::string URL;
  bool UseDefaultTime = true;
  std::int32_t Time = 0;  // seconds
  bool operator==(const PageItem&) const = default;
};

struct AddressItem {
  std::string URL;  // an address prefix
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
  std::int32_t MaxTime = 300;
  bool AllowRestrictions = true;
  // The lists decide every request a page makes (images, scripts, fetches), not only
  // its navigations: for a closed kiosk.
  bool RestrictAllRequests = false;
  std::int32_t CurrentPage = 1;
  std::vector<PageItem> Pages;
  std::vector<AddressItem> Includes;
  std::vector<AddressItem> Excludes;
  bool Changed = false;
  bool IsDefaultFile = false;
  bool operator==(const Presentation&) const = default;
};

// The values of a new, empty presentation; FilePath, MaxTime, AllowRestrictions and
// IsDefaultFile stay. (The dialog refill that follows a reset is the caller's.)
void ResetPresentationFields(Presentation& p);

}  // namespace pav::document
