#pragma once
// A scenario script run against the program on the simulated platform: commands, and
// after each command the lines it is expected to print ("> text").

#include <string>
#include <vector>

namespace pav::sim {

struct ScenarioResult {
  bool passed = true;
  std::string output;  // everything the commands printed
  std::string report;  // the first difference, or the error, for a failed check
};

// Runs the script text; with check, compares each command's output with its "> " lines.
ScenarioResult RunScenario(const std::string& script, bool check);

}  // namespace pav::sim
