// The poll of a show from a web address, on the simulated platform with the real INI
// engine and files. What an unchanged show may cost: exactly one request per poll and no
// reading of the show (checked on every poll; a run that breaks it fails). Budgets on the
// project's machine: a poll answered 304 under 20 us; a poll of a server that ignores
// ETags and sends the same 1,000-page show again (filtered and hashed, never read) under
// 5 ms. Past half again over a budget, at the median, the run fails.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/quit.h"
#include "app/startup.h"
#include "app/web_show.h"
#include "help/help_resources.h"
#include "platform/sim/sim_platform.h"

namespace {

using namespace pav;

constexpr const char* kAddress = "https://shows.test/lobby.pvx";

std::string Show(int pages) {
  std::string text = "[Pavix]\nShowIntro=No\n";
  for (int i = 1; i <= pages; ++i)
    text += "[Page" + std::to_string(i) + "]\nURL=http://intranet.test/p" + std::to_string(i) +
            ".html\n";
  return text;
}

void Poll(benchmark::State& state, bool serverKeepsETags) {
  help::EmbeddedResources resources;
  platform::sim::SimPlatform sim{&resources};
  platform::WebResponse answer;
  answer.status = 200;
  answer.etag = serverKeepsETags ? "\"v1\"" : "";
  const std::string text = Show(static_cast<int>(state.range(0)));
  answer.body = Bytes(text.begin(), text.end());
  sim.web.served[kAddress] = answer;
  app::Program program{sim.Get()};
  app::StartProgram(program, kAddress);
  sim.FastForward(1000);
  if (program.webShow.record.sha256.empty()) {
    state.SkipWithError("the show was not fetched");
    return;
  }
  std::vector<double> micros;
  for (auto _ : state) {
    const app::WebShowCounters before = program.webShow.counters;
    const auto start = std::chrono::steady_clock::now();
    app::PollWebShow(program);
    sim.Drain();
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
    const app::WebShowCounters& after = program.webShow.counters;
    if (after.requests != before.requests + 1 || after.unchanged != before.unchanged + 1 ||
        after.parses != before.parses) {
      state.SkipWithError("an unchanged show cost more than one request, or was read again");
      break;
    }
  }
  app::EndProgram(program);
  if (micros.empty()) return;
  std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
  const double median = micros[micros.size() / 2];
  state.counters["median_us"] = median;
  const double budget = serverKeepsETags ? 20 : 5000;
  if (median > budget * 1.5) state.SkipWithError("a poll took half again over its budget");
}

void BM_PollAnswered304(benchmark::State& state) {
  Poll(state, true);
}
void BM_PollSameBytesAgain(benchmark::State& state) {
  Poll(state, false);
}

}  // namespace

BENCHMARK(BM_PollAnswered304)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PollSameBytesAgain)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
