#pragma once
// The memory an unattended screen may hold: one ceiling for the renderer of a hidden page
// (the backend replaces it past that), one for the program with all its renderers, kept at
// page boundaries by recycling the view that has just left the screen.

#include <cstdint>
#include <string>

#include "display/slots.h"

namespace pav::display {

struct Stage;

struct MemoryCeilings {
  std::int64_t rendererBytes = 0;  // 0: the backend's own
  std::int64_t programBytes = 0;   // 0: none
};

// From the settings' MiB; 0 gives a quarter of the machine's memory for a renderer and half
// of it for the program (none when the machine's memory is unknown).
MemoryCeilings CeilingsOf(std::int32_t rendererMiB, std::int32_t programMiB,
                          std::int64_t machineBytes);
void ApplyRendererCeiling(BrowserControls& controls, std::int64_t bytes);
// Just after the slots rotated: when the program and its renderers hold more than
// ceilingBytes, the spare slot (the page that has just left the screen) is recycled and its
// page asked for anew when it is next wanted. One log line and a counter; true when it did.
bool RecycleOverCeiling(Stage& stage, std::int64_t ceilingBytes);
// Just after the slots rotated: the page that has just left the screen is recycled when the
// spare slot will be given another page (comingAddress) at the next switch anyway, so that
// it holds nothing while it waits (nothing is recycled when comingAddress is empty: not
// known). True when it did; a control that keeps its page (BrowserControl::Recycle) leaves
// the slot as it is, in both.
bool RecycleSpareReplaced(Stage& stage, const std::string& comingAddress);

}  // namespace pav::display
