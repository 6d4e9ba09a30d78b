#pragma once
// A program on the simulated platform, for tests that act as a user and the clock do:
// start it, fast-forward, move the mouse, press keys, and read what is on show.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "app/run_control.h"
#include "app/startup.h"
#include "app/trace.h"
#include "help/help_resources.h"
#include "platform/sim/sim_platform.h"
#include "settings/registry.h"

namespace pav::test {

struct PageSpec {
  std::string url;
  int time;  // seconds
};

class RunHarness {
 public:
  RunHarness() {
    app::RecordSeamCalls(program, seamLog);
    program.seams.setAddressText = [this](const std::string& text) { addressBox = text; };
  }

  // A presentation file in the sim's current folder; options are extra "Key=Value" lines of
  // the Pavix section.
  std::string WritePresentation(const std::vector<PageSpec>& pages,
                                const std::vector<std::string>& options = {},
                                const std::string& name = "show.pvx") {
    std::string text = "[Pavix]\r\nHomeURL=http://home.test/\r\n";
    for (const auto& o : options) text += o + "\r\n";
    for (size_t i = 0; i < pages.size(); ++i) {
      text += "[Page" + std::to_string(i + 1) + "]\r\nURL=" + pages[i].url +
              "\r\nDefaultTime=False\r\nTime=" + std::to_string(pages[i].time) + "\r\n";
    }
    return WriteFile(name, text);
  }

  std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = sim.Root() + "current/" + name;
    sim.Get().files->WriteFile(path, Bytes(text.begin(), text.end()));
    return path;
  }

  void SetUserValue(const std::string& key, const std::string& name, const std::string& value) {
    settings::RegistrySetValue(sim.Get(), platform::RegRoot::CurrentUser, key, name, value,
                               platform::RegType::Sz);
  }
  void SetMachineValue(const std::string& key, const std::string& name, const std::string& value) {
    settings::RegistrySetValue(sim.Get(), platform::RegRoot::LocalMachine, key, name, value,
                               platform::RegType::Sz);
  }
  std::string MachineValue(const std::string& key, const std::string& name) {
    return settings::RegistryGetValue(sim.Get(), platform::RegRoot::LocalMachine, key, name);
  }

  void Start(const std::string& arguments) {
    app::StartProgram(program, arguments);
    sim.Drain();
  }
  void Ticks(int n = 1) { sim.FastForward(200LL * n); }
  void Seconds(double s) { sim.FastForward(static_cast<std::int64_t>(s * 1000)); }

  app::RunState State() const { return program.run.State; }
  std::string StateName() const { return std::string(app::RunStateName(program.run.State)); }
  // The address of the document in the control at the front.
  std::string OnShow() const {
    auto* front = sim.browsers.Front();
    return front ? front->LocationURL() : std::string();
  }
  std::string Intro() const {
    return program.help.HelpPages.empty() ? "" : program.help.HelpPages[0];
  }
  // Why a red assertion failed: the program and the platform, whole.
  std::string Explain() const {
    return app::DescribeRun(program) + "\n" + app::DescribeSlots(program) + "\n" + sim.Dump();
  }

  help::EmbeddedResources resources;
  platform::sim::SimPlatform sim{&resources};
  app::Program program{sim.Get()};
  std::vector<std::string> seamLog;
  std::string addressBox;
};

}  // namespace pav::test
