#pragma once
// Last-good copies of the show's pages. A page of the show that loads well and reaches the
// screen is saved by the engine as one MHTML file in the program's cache folder; when the
// page cannot be had live (it fails, the machine is offline, or the show plays offline), its
// copy is shown in its place. A copy is only ever a file of that folder whose name the
// program made from the page's address, and it counts as that address for the filter, the
// address box and the log.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "display/slots.h"
#include "platform/platform.h"

namespace pav::document {
struct Presentation;
}

namespace pav::display {

struct PageRef;
struct Stage;

// The folder holds at most this much; the oldest copies go first.
constexpr std::uint64_t kCopiesLimitBytes = 256ull << 20;
// A page's copy is saved again once it is older than this.
constexpr LocalTime kCopyRenewal = 10 * 60;
// A save not finished by then is taken as lost (its view was hidden and frozen).
constexpr LocalTime kCopySaveGiveUp = 60;

struct CopyCounters {
  std::int64_t saved = 0;
  std::int64_t shown = 0;
  std::int64_t dropped = 0;
  bool operator==(const CopyCounters&) const = default;
};

struct PageCopies {
  // "<cache folder>/pages"; empty: no copies are kept or shown.
  std::string folder;
  std::uint64_t limitBytes = kCopiesLimitBytes;
  // When this run last saved each listed page; a copy found on disk is renewed at once.
  std::map<std::string, LocalTime> savedAt;
  // Why each page last played from its copy, as the log said it; gone once it loads live.
  std::map<std::string, std::string> reasonSaid;
  // The address each slot's save is for (empty: none running), and since when.
  std::array<std::string, kSlotCount> saving;
  std::array<LocalTime, kSlotCount> savingSince{};
  CopyCounters counters;
};

// "<cache folder>/pages", made when missing; empty when the system has no cache folder.
std::string MakeCopiesFolder(platform::Platform& platform);
// The file name of address's copy: 16 hexadecimal digits of its hash and ".mhtml".
std::string CopyFileName(const std::string& address);
// The copy's path in the folder; empty when no copies are kept.
std::string CopyPath(const PageCopies& copies, const std::string& address);
bool HasCopy(const Stage& stage, const std::string& address);
// The page of the show whose copy path is; none when path is no such copy.
std::optional<std::string> PageOfCopy(const PageCopies& copies,
                                      const document::Presentation& presentation,
                                      const std::string& path);
// The failures a copy stands in for: the network's and the server's. A refused load, a
// refused certificate and a page the server says is gone (4xx) are not covered up.
bool CopyStandsIn(const platform::LoadOutcome& outcome);
// Why address plays from its copy now ("offline", "PlayOffline", "failing"); empty when it
// is to be loaded live (it has no copy, or nothing keeps it from the network).
std::string CopyReason(const Stage& stage, const std::string& address, LocalTime now);

// Shows address's copy in slot (a slot that already shows it loaded is kept).
void ShowCopyInSlot(Stage& stage, int slot, const std::string& address, std::int32_t time);
// What the preload puts in slot for a page of the show: its copy when CopyReason says so,
// else the live page.
void LoadShowPage(Stage& stage, int slot, const PageRef& ref);
// After a failed live load of slot's page: its copy, once the failure's event has returned.
void StandInCopy(Stage& stage, int slot);
// The slot's page again after its renderer was lost: the copy when it showed one.
void RequestSlotAgain(Stage& stage, int slot);

// At each tick of the show: the page on screen is saved when it loaded live and its copy
// is missing or older than kCopyRenewal. Nothing is saved while the user browses, nor with
// RestrictAllRequests on (the save could fetch what the lists refuse).
void KeepCopy(Stage& stage, bool navigationMode);
void CopySavedHandler(Stage& stage, int slot, bool saved);
// Deletes the oldest copies (and leftovers of saves cut short) until the folder's copies
// take at most limit bytes; files of other names are left alone. Returns how many went.
int BoundCopies(platform::FileSystem& files, const std::string& folder, std::uint64_t limit);

// Drops what is kept about addresses the presentation no longer lists.
void ForgetUnlistedCopies(PageCopies& copies, const document::Presentation& presentation);

}  // namespace pav::display
