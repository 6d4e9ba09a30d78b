// pavorel-sim: runs a scenario script against the program on the simulated platform.
//   pavorel-sim SCRIPT          runs it and prints what its commands print
//   pavorel-sim --check SCRIPT  also compares that with the script's "> " lines
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "scenario.h"

int main(int argc, char** argv) {
  bool check = false;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--check") {
      check = true;
    } else if (path.empty()) {
      path = arg;
    } else {
      std::fprintf(stderr, "pavorel-sim: one script only\n");
      return 2;
    }
  }
  if (path.empty()) {
    std::fprintf(stderr, "usage: pavorel-sim [--check] SCRIPT\n");
    return 2;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "pavorel-sim: cannot read %s\n", path.c_str());
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  const pav::sim::ScenarioResult result = pav::sim::RunScenario(text.str(), check);
  if (!check) std::fputs(result.output.c_str(), stdout);
  if (!result.passed) {
    std::fprintf(stderr, "%s: FAILED\n%s", path.c_str(), result.report.c_str());
    return 1;
  }
  if (check) std::printf("%s: passed\n", path.c_str());
  return 0;
}
