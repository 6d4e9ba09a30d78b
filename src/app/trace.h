#pragma once
// The program's run state as readable text, for scenario output and failing assertions,
// and a recorder of seam calls for the simulation. Secrets (the logon password) never
// appear in either.

#include <string>
#include <vector>

namespace pav::app {

struct Program;

// "state WAITTIME", "navigation off", "page 2", the slots and their tables.
std::string DescribeRun(const Program& p);
std::string DescribeSlots(const Program& p);
// The load counters and the pages failing now, with their last failure.
std::string DescribeHealth(const Program& p);
// Where the show comes from: the web show's counters and the version held, or the file.
std::string DescribeShowSource(const Program& p);

// Replaces the seams that have no effect of their own by hooks that append one line per
// call to log ("setNavBarVisible yes", "showConfig"); the defaults that do work (tool bar
// counters, help extraction) still run, with their call logged.
void RecordSeamCalls(Program& p, std::vector<std::string>& log);

}  // namespace pav::app
