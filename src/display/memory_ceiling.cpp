#include "display/memory_ceiling.h"

#include <string>

#include "display/stage.h"

namespace pav::display {

MemoryCeilings CeilingsOf(std::int32_t rendererMiB, std::int32_t programMiB,
                          std::int64_t machineBytes) {
  MemoryCeilings c;
  c.rendererBytes = rendererMiB > 0 ? std::int64_t{rendererMiB} << 20 : machineBytes / 4;
  c.programBytes = programMiB > 0 ? std::int64_t{programMiB} << 20 : machineBytes / 2;
  return c;
}

void ApplyRendererCeiling(BrowserControls& controls, std::int64_t bytes) {
  for (auto& control : controls) {
    if (control) control->SetMemoryCeiling(bytes);
  }
}

bool RecycleOverCeiling(Stage& stage, std::int64_t ceilingBytes) {
  if (ceilingBytes <= 0) return false;
  platform::Platform& platform = stage.platform;
  const std::int64_t program = platform.system ? platform.system->ProgramResidentBytes() : 0;
  const std::int64_t renderers = platform.browsers ? platform.browsers->RendererResidentBytes() : 0;
  if (program + renderers <= ceilingBytes) return false;
  SlotTable& s = stage.slots;
  const int spare = s.SpareSlot;
  platform::BrowserControl* control = stage.controls[spare].get();
  if (!control || s.SlotAddress[spare].empty()) return false;
  const std::string address = s.SlotAddress[spare];
  control->Recycle();
  // Nothing of the old page is kept: the slot loads its next page as a new request.
  s.SlotAddress[spare].clear();
  s.SlotLoadState[spare] = SlotLoad::Requested;
  s.SlotProgressState[spare] = SlotProgress::Waiting;
  s.SlotFromCopy[spare] = false;
  s.SlotReady[spare] = false;
  ++stage.health.counters.recycledViews;
  if (stage.log)
    stage.log("program memory " + std::to_string((program + renderers) >> 20) +
              " MiB over its ceiling of " + std::to_string(ceilingBytes >> 20) + " MiB: view " +
              std::to_string(spare) + " (" + address + ") recycled");
  return true;
}

}  // namespace pav::display
