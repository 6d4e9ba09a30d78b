#pragma once
// What the display works on: the show, its three slots and their controls, what is known of
// the pages' loads, and the system. The program hands one out (app::Program::Stage()), so
// the display's functions take these parts and not the whole program.

#include <functional>
#include <string>

#include "display/load_health.h"
#include "display/page_copies.h"
#include "display/slots.h"
#include "document/presentation.h"
#include "platform/platform.h"

namespace pav::display {

struct Stage {
  platform::Platform& platform;
  document::Presentation& presentation;
  SlotTable& slots;
  BrowserControls& controls;
  LoadHealth& health;
  PageCopies& copies;
  // One line of the program's log (what an unattended screen did and why); may be empty.
  const std::function<void(const std::string& line)>& log;

  LocalTime Now() const { return platform.clock->Now(); }
};

}  // namespace pav::display
