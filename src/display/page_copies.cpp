#include "display/page_copies.h"

#include <algorithm>
#include <set>
#include <vector>

#include "display/load_health.h"
#include "display/page_cycling.h"
#include "display/stage.h"
#include "document/presentation.h"
#include "platform/log.h"

namespace pav::display {

namespace {

void Log(const Stage& stage, const std::string& line) {
  if (stage.log) stage.log(line);
}

bool Listed(const document::Presentation& presentation, const std::string& address) {
  return std::any_of(presentation.Pages.begin(), presentation.Pages.end(),
                     [&](const document::PageItem& page) { return page.URL == address; });
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

constexpr std::size_t kHashDigits = 16;
constexpr std::string_view kCopyExtension = ".mhtml";
constexpr std::string_view kPartExtension = ".part";

// A name the program makes: a finished copy, or one whose save was cut short.
bool IsCopyFileName(const std::string& name) {
  if (name.size() < kHashDigits + kCopyExtension.size()) return false;
  if (!std::all_of(name.begin(), name.begin() + kHashDigits, IsHexDigit)) return false;
  const std::string_view rest = std::string_view(name).substr(kHashDigits);
  return rest == kCopyExtension ||
         rest == std::string(kCopyExtension) + std::string(kPartExtension);
}

}  // namespace

std::string MakeCopiesFolder(platform::Platform& platform) {
  if (!platform.system || !platform.files) return {};
  std::string cache = platform.system->CacheFolder();
  while (!cache.empty() && cache.back() == '/') cache.pop_back();
  if (cache.empty()) return {};
  const std::string folder = cache + "/pages";
  if (!platform.files->IsDirectory(folder) && !platform.files->CreateDirectory(folder)) return {};
  return folder;
}

std::string CopyFileName(const std::string& address) {
  // FNV-1a: stable across runs and builds, which a name on disk must be.
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : address) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  static const char kDigits[] = "0123456789abcdef";
  std::string name(kHashDigits, '0');
  for (std::size_t i = 0; i < kHashDigits; ++i)
    name[kHashDigits - 1 - i] = kDigits[(hash >> (4 * i)) & 15];
  return name + std::string(kCopyExtension);
}

std::string CopyPath(const PageCopies& copies, const std::string& address) {
  if (copies.folder.empty()) return {};
  return copies.folder + "/" + CopyFileName(address);
}

bool HasCopy(const Stage& stage, const std::string& address) {
  const std::string path = CopyPath(stage.copies, address);
  if (path.empty() || !stage.platform.files) return false;
  const std::optional<platform::FileStamp> stamp = stage.platform.files->Stamp(path);
  return stamp && stamp->size > 0;
}

std::optional<std::string> PageOfCopy(const PageCopies& copies,
                                      const document::Presentation& presentation,
                                      const std::string& path) {
  const std::string& folder = copies.folder;
  if (folder.empty() || path.size() <= folder.size() + 1 ||
      path.compare(0, folder.size(), folder) != 0 || path[folder.size()] != '/')
    return std::nullopt;
  const std::string name = path.substr(folder.size() + 1);
  for (const document::PageItem& page : presentation.Pages) {
    if (CopyFileName(page.URL) == name) return page.URL;
  }
  return std::nullopt;
}

bool CopyStandsIn(const platform::LoadOutcome& outcome) {
  switch (outcome.failure) {
    case platform::LoadFailure::Network:
    case platform::LoadFailure::Empty:
    case platform::LoadFailure::TimedOut:
    case platform::LoadFailure::Unresponsive:
      return true;
    case platform::LoadFailure::HttpStatus:
      return outcome.httpStatus >= 500;
    case platform::LoadFailure::None:
    case platform::LoadFailure::Certificate:
    case platform::LoadFailure::Refused:
      return false;
  }
  return false;
}

std::string CopyReason(const Stage& stage, const std::string& address, LocalTime now) {
  if (stage.copies.folder.empty()) return {};
  std::string reason;
  if (stage.presentation.PlayOffline) {
    reason = "PlayOffline";
  } else if (!IsConnected(stage.platform)) {
    reason = "offline";
  } else if (WaitingForRetry(stage.health, address, now)) {
    reason = "failing";
  }
  if (reason.empty() || !HasCopy(stage, address)) return {};
  return reason;
}

void ShowCopyInSlot(Stage& stage, int slot, const std::string& address, std::int32_t time) {
  if (slot < 0 || slot >= kSlotCount) return;
  SlotTable& s = stage.slots;
  s.SlotTime[slot] = time;
  if (s.SlotAddress[slot] == address && s.SlotFromCopy[slot] &&
      s.SlotLoadState[slot] == SlotLoad::Loaded) {
    s.SlotReady[slot] = true;
    return;
  }
  s.SlotAddress[slot] = address;
  MarkRequested(s, stage.platform, slot);
  s.SlotFromCopy[slot] = true;
  ++stage.copies.counters.shown;
  platform::BrowserControl* control = stage.controls[slot].get();
  if (!control) return;
  if (!control->Silent()) control->SetSilent(true);
  control->ShowCopy(CopyPath(stage.copies, address));
}

void LoadShowPage(Stage& stage, int slot, const PageRef& ref) {
  const std::string reason = CopyReason(stage, ref.address, stage.Now());
  if (reason.empty()) {
    LoadSlot(stage.slots, stage.controls, stage.platform, slot, ref.address, ref.time);
    return;
  }
  // Said once for each reason a page plays from its copy, not at every round.
  std::string& said = stage.copies.reasonSaid[ref.address];
  if (said != reason) {
    said = reason;
    Log(stage, "showing the saved copy of " + ref.address + " (" + reason + ")");
  }
  ShowCopyInSlot(stage, slot, ref.address, ref.time);
}

void StandInCopy(Stage& stage, int slot) {
  const std::string address = stage.slots.SlotAddress[slot];
  stage.copies.reasonSaid[address] = "failing";
  ShowCopyInSlot(stage, slot, address, stage.slots.SlotTime[slot]);
}

void RequestSlotAgain(Stage& stage, int slot) {
  SlotTable& s = stage.slots;
  platform::BrowserControl* control = stage.controls[slot].get();
  if (!control) return;
  const bool copy = s.SlotFromCopy[slot];
  MarkRequested(s, stage.platform, slot);
  if (copy) {
    s.SlotFromCopy[slot] = true;
    control->ShowCopy(CopyPath(stage.copies, s.SlotAddress[slot]));
  } else {
    control->Navigate(s.SlotAddress[slot]);
  }
}

void KeepCopy(Stage& stage, bool navigationMode) {
  PageCopies& copies = stage.copies;
  // The engine's page save fetches again what the page lacks, past the request check: a
  // show that holds every request to its lists keeps no copies.
  if (copies.folder.empty() || navigationMode || stage.presentation.RestrictAllRequests) return;
  const LocalTime now = stage.Now();
  for (int i = 0; i < kSlotCount; ++i) {
    if (copies.saving[i].empty() || now - copies.savingSince[i] <= kCopySaveGiveUp) continue;
    // Tried again a little later, not at the next tick.
    copies.savedAt[copies.saving[i]] = now - kCopyRenewal + kCopySaveGiveUp;
    copies.saving[i].clear();
  }
  const SlotTable& s = stage.slots;
  const int slot = s.VisibleSlot;
  if (!s.SlotOnScreen[slot] || s.SlotFromCopy[slot] ||
      s.SlotProgressState[slot] != SlotProgress::Loaded ||
      s.SlotLoadState[slot] != SlotLoad::Loaded)
    return;
  const std::string& address = s.SlotAddress[slot];
  if (!copies.saving[slot].empty() || !Listed(stage.presentation, address)) return;
  if (std::find(copies.saving.begin(), copies.saving.end(), address) != copies.saving.end()) return;
  auto saved = copies.savedAt.find(address);
  if (saved != copies.savedAt.end() && now - saved->second < kCopyRenewal) return;
  platform::BrowserControl* control = stage.controls[slot].get();
  if (!control) return;
  copies.saving[slot] = address;
  copies.savingSince[slot] = now;
  control->SaveCopy(CopyPath(copies, address));
}

void CopySavedHandler(Stage& stage, int slot, bool saved) {
  if (slot < 0 || slot >= kSlotCount) return;
  PageCopies& copies = stage.copies;
  const std::string address = copies.saving[slot];
  copies.saving[slot].clear();
  if (address.empty()) return;
  const LocalTime now = stage.Now();
  if (!saved) {
    copies.savedAt[address] = now - kCopyRenewal + kCopySaveGiveUp;
    platform::Log(platform::LogLevel::Warning, "saved copy not written", address);
    return;
  }
  copies.savedAt[address] = now;
  ++copies.counters.saved;
  if (!stage.platform.files) return;
  const int dropped = BoundCopies(*stage.platform.files, copies.folder, copies.limitBytes);
  if (dropped > 0) {
    copies.counters.dropped += dropped;
    Log(stage, "saved copies over " + std::to_string(copies.limitBytes >> 20) + " MiB: the " +
                   std::to_string(dropped) + " oldest dropped");
  }
}

int BoundCopies(platform::FileSystem& files, const std::string& folder, std::uint64_t limit) {
  struct Entry {
    std::string path;
    platform::FileStamp stamp;
  };
  std::vector<Entry> entries;
  std::uint64_t total = 0;
  for (const std::string& name : files.ListFiles(folder)) {
    if (!IsCopyFileName(name)) continue;
    const std::string path = folder + "/" + name;
    const std::optional<platform::FileStamp> stamp = files.Stamp(path);
    if (!stamp) continue;
    total += stamp->size;
    entries.push_back(Entry{path, *stamp});
  }
  if (total <= limit) return 0;
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.stamp.modifiedNs != b.stamp.modifiedNs ? a.stamp.modifiedNs < b.stamp.modifiedNs
                                                    : a.path < b.path;
  });
  int dropped = 0;
  for (const Entry& entry : entries) {
    if (total <= limit) break;
    if (!files.DeleteFile(entry.path)) continue;
    total -= entry.stamp.size;
    ++dropped;
  }
  return dropped;
}

void ForgetUnlistedCopies(PageCopies& copies, const document::Presentation& presentation) {
  std::set<std::string> listed;
  for (const auto& page : presentation.Pages) listed.insert(page.URL);
  const auto keepListed = [&listed](auto& table) {
    for (auto it = table.begin(); it != table.end();)
      it = listed.count(it->first) ? std::next(it) : table.erase(it);
  };
  keepListed(copies.savedAt);
  keepListed(copies.reasonSaid);
}

}  // namespace pav::display
