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

struct SlotTable {
  std::int16_t VisibleSlot = 0;
  std::int16_t NextSlot = 1;
  std::int16_t SpareSlot = 2;
  std::array<std::string, kSlotCount> SlotAddress;
  std::array<std::int32_t, kSlotCount> SlotTime{};
  std::array<LocalTime, kSlotCount> SlotShownAt{};
  std::array<bool, kSlotCount> SlotReady{};
};

}  // namespace pav::display
