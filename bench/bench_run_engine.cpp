// Run engine figures on the simulated platform.
//   TimerTickInWaitTime: one 200 ms tick of the main timer while a page is on show for
//     its display time. Budget: under 2 microseconds a tick.
//   NavigationFilterFullLists: one navigation decided against 32,767 include and 32,767
//     exclude entries. Budget: under 1 millisecond a navigation.
#include <benchmark/benchmark.h>

#include "app/navigation_mode.h"
#include "app/program.h"
#include "app/run_states.h"
#include "app/startup.h"
#include "help/help_resources.h"
#include "platform/sim/sim_platform.h"

namespace {

void TimerTickInWaitTime(benchmark::State& state) {
  pav::help::EmbeddedResources resources;
  pav::platform::sim::SimPlatform sim{&resources};
  pav::app::Program program(sim.Get());
  const std::string path = sim.Root() + "work/show.pvx";
  const std::string text =
      "[Page1]\r\nURL=http://one.test/\r\nDefaultTime=False\r\nTime=100000\r\n";
  sim.Get().files->WriteFile(path, pav::Bytes(text.begin(), text.end()));
  pav::app::StartProgram(program, path);
  sim.FastForward(1000);
  if (program.run.State != pav::app::RunState::WAITTIME) state.SkipWithError("not in WAITTIME");
  for (auto _ : state) pav::app::MainTimerTick(program);
  if (program.run.State != pav::app::RunState::WAITTIME) state.SkipWithError("left WAITTIME");
}
BENCHMARK(TimerTickInWaitTime);

void NavigationFilterFullLists(benchmark::State& state) {
  pav::help::EmbeddedResources resources;
  pav::platform::sim::SimPlatform sim{&resources};
  pav::app::Program program(sim.Get());
  for (int i = 0; i < pav::document::kMaxListEntries; ++i) {
    program.presentation.Includes.push_back({"http://site" + std::to_string(i) + ".test/"});
    program.presentation.Excludes.push_back({"http://site" + std::to_string(i) + ".test/private/"});
  }
  // The worst case: the last include matches and every exclude is tried.
  const std::string address = "http://site32766.test/page.html";
  for (auto _ : state) {
    bool cancel = false;
    pav::app::NavigationFilter(program, 0, {0, false}, address, cancel);
    benchmark::DoNotOptimize(cancel);
    if (cancel) state.SkipWithError("cancelled");
  }
}
BENCHMARK(NavigationFilterFullLists)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
