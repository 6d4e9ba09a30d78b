#pragma once
// What the program tells the service manager that runs it as a unit (a kiosk): that it is
// ready once the first frame of the show is on screen, and that its main loop is alive, so
// a hung loop is killed and started again by the watchdog.

namespace pav::app {

struct Program;

struct ServiceNotice {
  bool ready = false;      // "READY=1" was sent
  int ticksSincePing = 0;  // main timer beats since the last "WATCHDOG=1"
};

// Each main timer tick, standing for `beats` beats of the timer.
void TellServiceManager(Program& p, int beats = 1);

}  // namespace pav::app
