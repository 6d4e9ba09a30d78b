#pragma once
// The three browser slots: which control is on show, which preloads the next page, and
// what each holds.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace pav::display {

constexpr int kSlotCount = 3;

// WebBrowser0..2 of frmMain; slot n is control n.
using BrowserControls = std::array<std::unique_ptr<platform::BrowserControl>, kSlotCount>;

// Whether a slot's control still shows the page last asked for in it. Only a page that
// loaded may be kept when the same address is asked for again: one that never completed (a
// network down at boot) or that the user browsed away from is requested anew.
enum class SlotLoad : std::uint8_t { Requested, Loaded, Left };

// How far the latest request of a slot has come: nothing heard yet, its document begun
// (the server answered), loaded, or failed. Only a loaded or begun page may be shown.
enum class SlotProgress : std::uint8_t { Waiting, Committed, Loaded, Failed };

struct SlotTable {
  std::int16_t VisibleSlot = 0;
  std::int16_t NextSlot = 1;
  std::int16_t SpareSlot = 2;
  std::array<std::string, kSlotCount> SlotAddress;
  std::array<std::int32_t, kSlotCount> SlotTime{};
  std::array<LocalTime, kSlotCount> SlotShownAt{};
  // The slot's page has reached the screen (the backend raises a view only once it has
  // painted): its display time counts from then.
  std::array<bool, kSlotCount> SlotOnScreen{};
  std::array<bool, kSlotCount> SlotReady{};
  std::array<SlotLoad, kSlotCount> SlotLoadState{};
  std::array<SlotProgress, kSlotCount> SlotProgressState{};
  std::array<platform::LoadOutcome, kSlotCount> SlotOutcome{};
  // When the slot's page last finished loading: a page older than the refresh time is
  // loaded again before it is shown again.
  std::array<LocalTime, kSlotCount> SlotLoadedAt{};
  std::array<LocalTime, kSlotCount> SlotRequestedAt{};
  // The slot shows its page's saved copy (display/page_copies.h), not the live page.
  std::array<bool, kSlotCount> SlotFromCopy{};
};

}  // namespace pav::display
