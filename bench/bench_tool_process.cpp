// pavorel-tool as a whole process, as an administrator's script runs it.
//  - pvx show of a 32,767-page presentation: budget 100 ms from start to exit (the
//    process, the load and the printing of every page).
//  - ini get in a 220 MB file: it must work, and its peak memory (the child's maximum
//    resident size) stays within about twice the file's size. The counter peak_ratio is
//    that size over the file's; above 2.2 the run is marked as failed.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Child {
  int exitCode = -1;
  long peakKb = 0;
};

Child Run(std::vector<std::string> args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  args.insert(args.begin(), PAVOREL_TOOL_PATH);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Child child;
  pid_t pid = 0;
  if (posix_spawn(&pid, PAVOREL_TOOL_PATH, &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    child.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    child.peakKb = usage.ru_maxrss;
  }
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

std::string Folder() {
  std::string folder = (std::filesystem::temp_directory_path() / "pavorel-bench-tool").string();
  std::filesystem::create_directories(folder);
  return folder;
}

void BM_PvxShow32767Pages(benchmark::State& state) {
  const std::string file = Folder() + "/big.pvx";
  {
    std::ofstream out(file, std::ios::binary);
    out << "[Pavix]\r\nHomeURL=http://intranet.example/start.html\r\n";
    for (int i = 1; i <= 32767; ++i) {
      out << "[Page" << i << "]\r\nURL=http://intranet.example/news/page" << i << ".html\r\n";
      if (i % 3 == 0) out << "DefaultTime=False\r\nTime=30\r\n";
    }
  }
  const std::string store = Folder() + "/none.db";
  for (auto _ : state) {
    if (Run({"pvx", "show", file, "--store", store}).exitCode != 0) state.SkipWithError("failed");
  }
  std::filesystem::remove(file);
}

void BM_IniGetIn220MegabyteFile(benchmark::State& state) {
  const std::string file = Folder() + "/huge.ini";
  std::string chunk;
  for (int i = 1; i <= 100000; ++i) {
    chunk += "[Page" + std::to_string(i) + "]\r\nURL=http://intranet.example/news/page" +
             std::to_string(i) + ".html\r\nTime=30\r\n";
  }
  {
    std::ofstream out(file, std::ios::binary);
    for (std::size_t written = 0; written < 220'000'000; written += chunk.size()) out << chunk;
  }
  const double fileKb = static_cast<double>(std::filesystem::file_size(file)) / 1024;
  double ratio = 0;
  for (auto _ : state) {
    Child child = Run({"ini", "get", file, "Page99999", "URL"});
    if (child.exitCode != 0) state.SkipWithError("ini get failed on a 220 MB file");
    ratio = std::max(ratio, static_cast<double>(child.peakKb) / fileKb);
  }
  state.counters["peak_ratio"] = ratio;
  if (ratio > 2.2) {
    state.SkipWithError(
        ("reading took " + std::to_string(ratio) + " times the file's size, more than about twice")
            .c_str());
  }
  std::filesystem::remove(file);
}

}  // namespace

BENCHMARK(BM_PvxShow32767Pages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniGetIn220MegabyteFile)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
