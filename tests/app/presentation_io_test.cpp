#include "app/presentation_io.h"

#include <gtest/gtest.h>

#include "app/program.h"
#include "support/run_harness.h"

namespace pav::app {
namespace {

TEST(SavePresentation, AFailedSaveKeepsTheEditsUnsavedAndThePathUnchanged) {
  test::RunHarness h;
  const std::string path = h.WritePresentation({{"http://a.test/", 5}});
  h.Start("\"" + path + "\"");
  h.program.presentation.HomeURL = "http://edited.test/";
  h.program.presentation.Changed = true;

  const std::string nowhere = h.sim.Root() + "no such folder/show.pvx";
  EXPECT_FALSE(SavePresentation(h.program, nowhere));
  EXPECT_TRUE(h.program.presentation.Changed);
  EXPECT_EQ(h.program.presentation.FilePath, path);

  EXPECT_TRUE(SavePresentation(h.program, path));
  EXPECT_FALSE(h.program.presentation.Changed);
  h.program.presentation.HomeURL.clear();
  LoadPresentation(h.program);
  EXPECT_EQ(h.program.presentation.HomeURL, "http://edited.test/");
}

TEST(SavePresentation, AnOnMouseMoveOutsideItsSetDoesNothingAndIsWrittenBackAsRead) {
  test::RunHarness h;
  const std::string path = h.WritePresentation({{"http://a.test/", 5}}, {"OnMouseMove=5"});
  h.Start("\"" + path + "\"");
  h.Seconds(3);
  ASSERT_EQ(settings::StoredNumber(h.program.settings.OnMouseMove), 5);
  h.sim.MoveMouse({300, 200});
  h.Seconds(3);
  EXPECT_FALSE(h.program.run.NavigationMode) << h.Explain();
  EXPECT_FALSE(h.program.Ended) << h.Explain();

  ASSERT_TRUE(SavePresentation(h.program, path));
  const std::optional<Bytes> saved = h.sim.Get().files->ReadFile(path);
  ASSERT_TRUE(saved);
  EXPECT_NE(std::string(saved->begin(), saved->end()).find("OnMouseMove=5\r\n"), std::string::npos);
}

}  // namespace
}  // namespace pav::app
