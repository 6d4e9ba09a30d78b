#include "app/service_notice.h"

#include <algorithm>

#include "app/program.h"
#include "app/run_states.h"
#include "app/startup.h"

namespace pav::app {

namespace {

// A page is on screen once the run has stepped past its first switch, that slot's document
// has completed (the intro, a saved copy or a page, whichever came first) and the backend
// has it painted at the front.
bool FirstFrameShown(Program& p) {
  const RunState s = p.run.State;
  platform::BrowserControl* control = p.frmMain.WebBrowser[p.slots.VisibleSlot].get();
  return p.run.DisplayStarted && s != RunState::INIT && s != RunState::NAVIGATE &&
         p.frmMain.window.Visible() && control &&
         p.slots.SlotLoadState[p.slots.VisibleSlot] == display::SlotLoad::Loaded &&
         control->OnScreen();
}

}  // namespace

void TellServiceManager(Program& p, int beats) {
  platform::ServiceManager* manager = p.platform.serviceManager;
  if (!manager) return;
  ServiceNotice& n = p.serviceNotice;
  if (!n.ready && FirstFrameShown(p)) {
    manager->Notify("READY=1");
    n.ready = true;
  }
  const std::int64_t timeout = manager->WatchdogTimeoutMs();
  if (timeout <= 0) return;
  // Twice within the timeout, so one late tick does not count as a hang.
  const int every = static_cast<int>(std::max<std::int64_t>(1, timeout / 2 / kMainTimerMs));
  n.ticksSincePing += beats;
  if (n.ticksSincePing < every) return;
  manager->Notify("WATCHDOG=1");
  n.ticksSincePing = 0;
}

}  // namespace pav::app
