#pragma once
// A program on the simulated platform with a presentation file in the platform's fresh
// folder, for building and driving the tool bars.

#include <gtest/gtest.h>

#include <string>

#include "app/program.h"
#include "app/toolbar_seams.h"
#include "help/help_resources.h"
#include "platform/sim/sim_platform.h"
#include "support/memory_profiles.h"
#include "toolbars/help_tip.h"
#include "toolbars/tool_buttons.h"
#include "toolbars/toolbar_layout.h"

namespace pav::toolbars {

class ToolBarFixture : public ::testing::Test {
 protected:
  ToolBarFixture() {
    sim.Get().profiles = &profiles;
    p.facts.StartDirectory = sim.Root();
    p.presentation.FilePath = sim.Root() + "show.pvx";
    p.frmMain.window.loaded = true;
  }

  // A key of the presentation file, which the store consults first.
  void Store(const std::string& section, const std::string& key, const std::string& value) {
    sim.Get().profiles->WriteString(section, key, value, p.presentation.FilePath);
  }
  // A picture file the simulated decoder knows, with its size in pixels.
  std::string Picture(const std::string& name, int widthPx, int heightPx) {
    const std::string path = sim.Root() + name;
    sim.pictures.sizes[path] = Point{widthPx, heightPx};
    return path;
  }

  ToolBarParts bars() { return p.ToolBarParts(); }
  FrmToolRun& RunBar() { return *p.toolbars.Windows.frmToolRun; }
  FrmToolNav& NavBar() { return *p.toolbars.Windows.frmToolNav; }
  int ScreenWidthTwips() { return sim.windows.metrics.screenWidth * p.facts.TwipsPerPixelX; }

  help::EmbeddedResources resources;
  platform::sim::SimPlatform sim{&resources};
  testing_support::MemoryProfiles profiles;
  app::Program p{sim.Get()};
};

}  // namespace pav::toolbars
