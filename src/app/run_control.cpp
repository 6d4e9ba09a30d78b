#include "app/run_control.h"

namespace pav::app {

std::string_view RunStateName(RunState state) {
  switch (state) {
    case RunState::None:
      return "";
    case RunState::INIT:
      return "INIT";
    case RunState::NAVIGATE:
      return "NAVIGATE";
    case RunState::WAITTIME:
      return "WAITTIME";
    case RunState::WAITSAVER:
      return "WAITSAVER";
    case RunState::CONFIG:
      return "CONFIG";
    case RunState::WAITCONFIG:
      return "WAITCONFIG";
    case RunState::FINPROG:
      return "FINPROG";
  }
  return "";
}

}  // namespace pav::app
