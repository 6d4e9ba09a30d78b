// INI engine figures for a presentation of 32,767 pages.
//  - Load: the section listing and about 100,000 key reads, as a load makes them.
//    Budget: well under 200 ms in all; a median load above 200 ms marks the run as failed.
//  - Save: every key of that presentation written into a new file, then flushed.
//    Budget: linear in the size; under 2 s.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "document/ini.h"
#include "platform/ini_engine.h"
#include "platform/posix_file_system.h"
#include "support/temp_folder.h"

namespace {

using namespace pav;

constexpr int kPages = 32767;

struct Setup {
  // A folder of its own: two copies of the bench running at once must not share a file.
  Setup() : file(folder.File("big.pvx")) {
    platform.files = &coherent;
    platform.profiles = &engine;
  }

  void WritePresentation() {
    for (const char* key : {"HomeURL", "AutoHome", "AutoLoop", "DefaultTime", "OnMouseMove"}) {
      document::IniWrite(platform, "Pavix", key, "x", file);
    }
    for (int i = 1; i <= kPages; ++i) {
      std::string section = "Page" + std::to_string(i);
      document::IniWrite(platform, section, "URL", "http://example.com/page/" + std::to_string(i),
                         file);
      document::IniWrite(platform, section, "DefaultTime", "False", file);
      document::IniWrite(platform, section, "Time", "30", file);
    }
    document::IniFlush(platform, file);
  }

  test::TempFolder folder;
  std::string file;
  platform::PosixFileSystem posix;
  platform::IniEngine engine{posix};
  platform::CoherentFileSystem coherent{posix, engine};
  platform::Platform platform;
};

void LoadLargePresentation(benchmark::State& state) {
  Setup setup;
  setup.WritePresentation();
  std::size_t reads = 0;
  std::vector<std::chrono::steady_clock::duration> loads;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    document::IniFlush(setup.platform, setup.file);
    std::string sections = document::IniListSections(setup.platform, setup.file, ",");
    for (const char* key : {"HomeURL", "AutoHome", "AutoLoop", "DefaultTime", "WaitComplete",
                            "MaxTime", "AllowRestrictions", "FirstPage"}) {
      benchmark::DoNotOptimize(document::IniRead(setup.platform, "Pavix", key, setup.file));
    }
    for (int i = 1; i <= kPages; ++i) {
      std::string section = "Page" + std::to_string(i);
      for (const char* key : {"URL", "DefaultTime", "Time"}) {
        benchmark::DoNotOptimize(document::IniRead(setup.platform, section, key, setup.file));
        ++reads;
      }
    }
    loads.push_back(std::chrono::steady_clock::now() - start);
  }
  // The budget holds for the median load: one slow iteration on a busy machine is no fault.
  std::sort(loads.begin(), loads.end());
  if (!loads.empty() && loads[loads.size() / 2] > std::chrono::milliseconds(200))
    state.SkipWithError("the median load took more than 200 ms");
  state.counters["reads_per_load"] = static_cast<double>(reads) / state.iterations();
}
BENCHMARK(LoadLargePresentation)->Unit(benchmark::kMillisecond);

void SaveLargePresentation(benchmark::State& state) {
  Setup setup;
  for (auto _ : state) {
    std::filesystem::remove(setup.file);
    setup.WritePresentation();
  }
}
BENCHMARK(SaveLargePresentation)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
