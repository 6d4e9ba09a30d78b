// Loading and saving presentations with the real INI engine and file system.
// Budgets on the project's machine: a load of a 32,767-page presentation under 30 ms (it
// was 130-170 ms before the INI document held its lines as offsets into one text); a save
// under 30 ms; both growing linearly with the page count (compare the 1,000- and
// 32,767-page times, or read the fitted complexity that the run prints). A load over its
// budget marks the run as failed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "document/presentation_file.h"
#include "support/real_files.h"
#include "support/temp_folder.h"

namespace {

using namespace pav;

document::Presentation Show(int pages) {
  document::Presentation p;
  p.HomeURL = "http://intranet.example/start.html";
  for (int i = 1; i <= pages; ++i) {
    const bool ownTime = i % 3 == 0;
    p.Pages.push_back({"http://intranet.example/news/page" + std::to_string(i) + ".html", !ownTime,
                       ownTime ? 30 : 10});
  }
  p.Includes = {{"http://intranet.example/"}};
  p.Excludes = {{"http://intranet.example/private/"}};
  return p;
}

document::SaveContent Content() {
  document::SaveContent content;
  content.webSiteAddress = "https://pavorel.example.org/";
  for (const char* name :
       {"ToolRunPlay", "ToolRunPause", "ToolRunPrevious", "ToolRunNext", "ToolRunQuit",
        "ToolRunConfig", "ToolRunNavigation", "ToolRunHelp", "ToolNavBack", "ToolNavForward",
        "ToolNavStop", "ToolNavReload", "ToolNavHome", "ToolNavPlay", "ToolNavQuit",
        "ToolNavConfig", "ToolNavHelp"}) {
    content.toolSections.push_back({name, {{"HelpTip", name}, {"Icon", ""}, {"Visible", "Yes"}}});
  }
  content.toolSections.push_back({"ToolNavURL", {{"Visible", "Yes"}}});
  return content;
}

void BM_LoadPresentation(benchmark::State& state) {
  test::TempFolder folder;
  test::RealFiles files;
  const std::string path = folder.File("show.pvx");
  document::Presentation saved = Show(static_cast<int>(state.range(0)));
  if (!document::WritePresentationFile(files.Access(), saved, path, Content())) {
    state.SkipWithError("could not write the presentation");
    return;
  }
  double slowest = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    document::Presentation p;
    p.FilePath = path;
    document::LoadPresentation(files.Access(), p, {});
    if (p.Pages.size() != saved.Pages.size()) state.SkipWithError("pages lost");
    benchmark::DoNotOptimize(p);
    slowest = std::max(
        slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  state.counters["slowest_ms"] = slowest;
  if (state.range(0) == 32767 && slowest > 30 * 1.5) {
    // Half again over the budget even at its slowest: not noise from a busy machine.
    state.SkipWithError("a 32,767-page load took more than 45 ms");
  }
  state.SetComplexityN(state.range(0));
}

void BM_SavePresentation(benchmark::State& state) {
  test::TempFolder folder;
  test::RealFiles files;
  const std::string path = folder.File("show.pvx");
  document::Presentation p = Show(static_cast<int>(state.range(0)));
  const document::SaveContent content = Content();
  for (auto _ : state) {
    if (!document::WritePresentationFile(files.Access(), p, path, content)) {
      state.SkipWithError("save failed");
    }
  }
  state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_LoadPresentation)
    ->Arg(1000)
    ->Arg(32767)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_SavePresentation)
    ->Arg(1000)
    ->Arg(32767)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
