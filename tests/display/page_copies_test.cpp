#include "display/page_copies.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/memory_file_system.h"
#include "support/run_harness.h"

namespace pav::display {
namespace {

// The folder keeps the newest copies within its limit; leftovers of cut-short saves count
// and go like copies; files of any other name are not the program's and stay.
TEST(PageCopies, TheFolderDropsItsOldestCopiesFirstAndLeavesOtherFilesAlone) {
  platform::MemoryFileSystem files;
  ASSERT_TRUE(files.CreateDirectory("/pages"));
  const auto write = [&files](const std::string& name, std::size_t size) {
    ASSERT_TRUE(files.WriteFile("/pages/" + name, Bytes(size, 'x')));
  };
  write("00000000000000a1.mhtml", 400);       // oldest
  write("00000000000000a2.mhtml.part", 300);  // a save that never finished
  write("notes.txt", 5000);                   // not the program's
  write("00000000000000A3.mhtml", 5000);      // not a name the program makes
  write("00000000000000a4.mhtml", 300);
  write("00000000000000a5.mhtml", 300);  // newest

  EXPECT_EQ(BoundCopies(files, "/pages", 2000), 0);
  EXPECT_EQ(BoundCopies(files, "/pages", 700), 2);
  std::vector<std::string> left = files.ListFiles("/pages");
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"00000000000000A3.mhtml", "00000000000000a4.mhtml",
                                            "00000000000000a5.mhtml", "notes.txt"}));
  EXPECT_EQ(BoundCopies(files, "/missing", 0), 0);
}

TEST(PageCopies, ACopyIsAFileOfTheFolderNamedForAListedPage) {
  test::RunHarness h;
  h.Start(h.WritePresentation({{"http://one.test/", 10}, {"http://two.test/", 10}}));
  const std::string& folder = h.program.copies.folder;
  ASSERT_EQ(folder, h.sim.Root() + "cache/pages");
  const std::string one = CopyPath(h.program.copies, "http://one.test/");
  EXPECT_EQ(one, folder + "/" + CopyFileName("http://one.test/"));
  EXPECT_NE(CopyFileName("http://one.test/"), CopyFileName("http://one.test"));
  EXPECT_EQ(PageOfCopy(h.program.copies, h.program.presentation, one), "http://one.test/");
  EXPECT_EQ(PageOfCopy(h.program.copies, h.program.presentation,
                       CopyPath(h.program.copies, "http://other.test/")),
            std::nullopt);
  EXPECT_EQ(PageOfCopy(h.program.copies, h.program.presentation,
                       folder + "x/" + CopyFileName("http://one.test/")),
            std::nullopt);
  EXPECT_EQ(PageOfCopy(h.program.copies, h.program.presentation,
                       folder + "/sub/" + CopyFileName("http://one.test/")),
            std::nullopt);
  // Only a copy with something in it is shown.
  EXPECT_FALSE(HasCopy(h.program.Stage(), "http://one.test/"));
  h.WriteFile("../cache/pages/" + CopyFileName("http://one.test/"), "");
  EXPECT_FALSE(HasCopy(h.program.Stage(), "http://one.test/"));
  h.WriteFile("../cache/pages/" + CopyFileName("http://one.test/"), "MIME-Version: 1.0");
  EXPECT_TRUE(HasCopy(h.program.Stage(), "http://one.test/"));
}

// A save that fails, or never reports back, is tried again a minute later, not at the next
// tick and not never.
TEST(PageCopies, AFailedOrLostSaveIsTriedAgainAMinuteLater) {
  test::RunHarness h;
  h.sim.browsers.saveFails = true;
  h.Start(h.WritePresentation({{"http://one.test/", 300}}, {"ShowIntro=False"}));
  const auto saves = [&h] {
    return std::count_if(
        h.sim.browsers.log.begin(), h.sim.browsers.log.end(),
        [](const std::string& call) { return call.find(".SaveCopy ") != std::string::npos; });
  };
  h.Seconds(5);
  EXPECT_EQ(saves(), 1) << h.Explain();
  h.Seconds(50);
  EXPECT_EQ(saves(), 1);
  h.Seconds(15);
  EXPECT_EQ(saves(), 2);
  h.sim.browsers.saveFails = false;
  h.Seconds(60);
  EXPECT_EQ(saves(), 3);
  EXPECT_TRUE(HasCopy(h.program.Stage(), "http://one.test/"));
  EXPECT_EQ(h.program.copies.counters.saved, 1);
  // Renewed only after kCopyRenewal.
  h.Seconds(kCopyRenewal - 30);
  EXPECT_EQ(saves(), 3);
  h.Seconds(60);
  EXPECT_EQ(saves(), 4);
}

// The engine's save may fetch what the page lacks past the request check, so a show that
// holds every request to its lists saves no copies.
TEST(PageCopies, AShowThatRestrictsAllRequestsSavesNoCopies) {
  test::RunHarness h;
  h.Start(h.WritePresentation({{"http://one.test/", 5}, {"http://two.test/", 5}},
                              {"ShowIntro=False", "RestrictAllRequests=Yes"}));
  h.Seconds(30);
  EXPECT_TRUE(std::none_of(
      h.sim.browsers.log.begin(), h.sim.browsers.log.end(),
      [](const std::string& call) { return call.find(".SaveCopy ") != std::string::npos; }));
  EXPECT_EQ(h.program.copies.counters.saved, 0);
}

}  // namespace
}  // namespace pav::display
