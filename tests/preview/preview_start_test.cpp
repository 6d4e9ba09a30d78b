// The "/P" start of the whole program on the simulated platform.
#include <gtest/gtest.h>

#include "app/program.h"
#include "app/startup.h"
#include "help/help_resources.h"
#include "platform/sim/sim_platform.h"

namespace pav::preview {
namespace {

TEST(PreviewStart, SlashPShowsTheAnimationInsideTheGivenWindowAndLoadsNothingElse) {
  help::EmbeddedResources resources;
  platform::sim::SimPlatform sim{&resources};
  sim.windows.AddForeignWindow(1234, Point{152, 114});
  app::Program program(sim.Get());

  app::StartProgram(program, "/p 1234");

  EXPECT_EQ(sim.windows.log, std::vector<std::string>{"frmPreview embedded into 1234"});
  EXPECT_TRUE(sim.windows.IsAttached(program.frmPreview));
  EXPECT_FALSE(program.frmMain.window.loaded);
  EXPECT_EQ(program.frmPreview.Width(), 152 * 15);
  std::vector<int> order;
  for (int second = 1; second <= 4; ++second) {
    sim.FastForward(1000);
    order.push_back(program.frmPreview.current);
    EXPECT_TRUE(program.frmPreview.imgPreview(program.frmPreview.current).Visible());
  }
  EXPECT_EQ(order, (std::vector<int>{2, 3, 1, 2})) << sim.Dump();
}

}  // namespace
}  // namespace pav::preview
