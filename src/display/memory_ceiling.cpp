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

namespace {

// The spare slot's control gives up its page; nothing of it is kept: the slot loads its next
// page as a new request. A control that keeps its page (its renderer still owes the backend
// an answer) keeps the slot as it is, so that what becomes of that page is still told.
bool RecycleSpare(Stage& stage) {
  SlotTable& s = stage.slots;
  const int spare = s.SpareSlot;
  if (!stage.controls[spare]->Recycle()) return false;
  s.SlotAddress[spare].clear();
  s.SlotLoadState[spare] = SlotLoad::Requested;
  s.SlotProgressState[spare] = SlotProgress::Waiting;
  s.SlotFromCopy[spare] = false;
  s.SlotReady[spare] = false;
  return true;
}

}  // namespace

bool RecycleSpareReplaced(Stage& stage, const std::string& comingAddress) {
  const SlotTable& s = stage.slots;
  const int spare = s.SpareSlot;
  if (comingAddress.empty() || !stage.controls[spare] || s.SlotAddress[spare].empty() ||
      spare == s.VisibleSlot || s.SlotAddress[spare] == comingAddress)
    return false;
  return RecycleSpare(stage);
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
  if (!RecycleSpare(stage)) return false;
  ++stage.health.counters.recycledViews;
  if (stage.log)
    stage.log("program memory " + std::to_string((program + renderers) >> 20) +
              " MiB over its ceiling of " + std::to_string(ceilingBytes >> 20) + " MiB: view " +
              std::to_string(spare) + " (" + address + ") recycled");
  return true;
}

}  // namespace pav::display
