// Loading and saving presentations with the real INI engine and file system.
// Budget: every load and every save of a 32,767-page presentation under 200 ms on the
// project's machine, and the cost growing linearly with the page count (compare the
// 1,000- and 32,767-page times, or read the fitted complexity that the run prints).

#include <benchmark/benchmark.h>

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
  for (auto _ : state) {
    document::Presentation p;
    p.FilePath = path;
    document::LoadPresentation(files.Access(), p, {});
    if (p.Pages.size() != saved.Pages.size()) state.SkipWithError("pages lost");
    benchmark::DoNotOptimize(p);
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
