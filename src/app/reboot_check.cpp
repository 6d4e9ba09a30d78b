#include "app/reboot_check.h"

#include "app/program.h"

namespace pav::app {

bool RebootIfDue(Program& p) {
  (void)p;
  return false;  // wired to the settings reboot sequence when it lands
}

}  // namespace pav::app
