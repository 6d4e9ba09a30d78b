#pragma once
// A simulated desktop session in which this program is, or is not, the active screen saver.

#include <string>

#include "platform/sim/sim_platform.h"
#include "settings/registry.h"

namespace pav::test {

inline constexpr const char* kProgramPath = "/usr/bin/pavorel";

struct SessionFixture {
  platform::sim::SimPlatform sim;
  platform::sim::SimSession& session = sim.session;

  void SetDesktop(const std::string& name, const std::string& value) {
    settings::RegistrySetValue(sim.Get(), platform::RegRoot::CurrentUser, "Control Panel\\Desktop",
                               name, value, platform::RegType::Sz);
  }
  // Registered and active, with the delay in seconds.
  void Register(int delaySeconds, const std::string& saver = kProgramPath) {
    SetDesktop("SCRNSAVE.EXE", saver);
    SetDesktop("ScreenSaveActive", "1");
    SetDesktop("ScreenSaveTimeOut", std::to_string(delaySeconds));
  }
};

}  // namespace pav::test
