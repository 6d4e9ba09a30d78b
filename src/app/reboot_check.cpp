#include "app/reboot_check.h"

#include "app/program.h"
#include "app/run_states.h"
#include "settings/reboot.h"

namespace pav::app {

bool RebootIfDue(Program& p) {
  settings::RebootHooks hooks;
  hooks.stopBrowser = [&p](int control) {
    if (control >= 0 && control < display::kSlotCount && p.frmMain.WebBrowser[control])
      p.frmMain.WebBrowser[control]->Stop();
  };
  hooks.requestFinish = [&p] { RequestRunState(p.run, RunState::FINPROG); };
  return settings::RebootIfDue(p.platform, p.reboot, p.facts.OsKind, p.platform.clock->Now(),
                               hooks);
}

}  // namespace pav::app
