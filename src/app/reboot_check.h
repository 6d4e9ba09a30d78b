#pragma once
// The daily reboot as the run state "WAITTIME" asks for it.

namespace pav::app {

struct Program;

// True when the reboot sequence ran (the browsers stopped, "FINPROG" requested, the
// restart asked for).
bool RebootIfDue(Program& p);

}  // namespace pav::app
