// The button properties a user keeps and saves come back at the next start of the
// program, through the real save and a fresh program on the same files and store.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commands.h"
#include "app/presentation_io.h"
#include "support/run_harness.h"
#include "toolbars/toolbar_forms.h"

namespace pav::toolbars {
namespace {

std::string Text(const std::optional<Bytes>& bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// The lines of the file from the first tool section on.
std::vector<std::string> ToolLinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = text.find("[ToolRun");
  while (start != std::string::npos && start < text.size()) {
    size_t end = text.find("\r\n", start);
    const std::string line = text.substr(start, end == std::string::npos ? end : end - start);
    if (!line.empty()) lines.push_back(line);
    start = end == std::string::npos ? end : end + 2;
  }
  return lines;
}

std::vector<std::string> PictureSources(const std::vector<std::unique_ptr<ui::Image>>& buttons) {
  std::vector<std::string> sources;
  for (const auto& b : buttons) {
    sources.push_back(b && b->GetPicture() ? b->GetPicture()->source : std::string("(none)"));
  }
  return sources;
}

std::vector<bool> Visibility(const std::vector<std::unique_ptr<ui::Image>>& buttons) {
  std::vector<bool> shown;
  for (const auto& b : buttons) shown.push_back(b && b->Visible());
  return shown;
}

class ToolBarsAcrossStarts : public ::testing::Test {
 protected:
  ToolBarsAcrossStarts() {
    h.sim.Get().files->CreateDirectory(h.sim.Root() + "current/Pics");
    h.sim.Get().files->CreateDirectory(h.sim.Root() + "Elsewhere");
    nextPicture = h.WriteFile("Pics/Next.bmp", "BM next");
    homePicture = h.sim.Root() + "Elsewhere/Home.bmp";
    h.sim.Get().files->WriteFile(homePicture, Bytes{'B', 'M'});
    // A taller picture, so that the layout on the second start shows it was applied.
    h.sim.pictures.sizes[homePicture] = Point{32, 32};
    path = h.WritePresentation({{"http://one.test/", 5}, {"http://two.test/", 5}});
  }

  // What the configuration dialog keeps before its Save: help tips, pictures (one below
  // the start-up folder, one outside it), hidden buttons and a hidden address box.
  void KeepUserChanges(app::Program& p) {
    auto& run = p.toolbars.RunButtons;
    auto& nav = p.toolbars.NavButtons;
    run[3].HelpTip = "Skip to the next page";
    run[3].Icon = nextPicture;
    run[1].Visible = false;
    run[7].HelpTip = "";
    nav[4].HelpTip = "Back to the start page";
    nav[4].Icon = homePicture;
    nav[2].Visible = false;
    nav[3].Visible = false;
    p.toolbars.ShowAddressBox = false;
  }

  test::RunHarness h;
  std::string nextPicture, homePicture, path;
};

TEST_F(ToolBarsAcrossStarts, ASavedPresentationBringsBackEveryButtonAtTheNextStart) {
  h.Start("\"" + path + "\"");
  ASSERT_EQ(h.program.facts.StartDirectory, h.sim.Root() + "current/");
  KeepUserChanges(h.program);
  app::SavePresentation(h.program, path);
  const auto keptRun = h.program.toolbars.RunButtons;
  const auto keptNav = h.program.toolbars.NavButtons;
  app::QuitCommand(h.program);
  h.Ticks(3);
  ASSERT_TRUE(h.program.Ended) << h.Explain();

  app::Program next{h.sim.Get()};
  app::StartProgram(next, "\"" + path + "\"");
  h.sim.Drain();
  const ToolBarState& bars = next.toolbars;
  // A cleared help tip is stored empty and so reads back as the name.
  auto expectedRun = keptRun;
  expectedRun[7].HelpTip = "Help";
  EXPECT_EQ(bars.RunButtons, expectedRun);
  EXPECT_EQ(bars.NavButtons, keptNav);
  EXPECT_FALSE(bars.ShowAddressBox);
  EXPECT_EQ(bars.VisibleRunButtons, 7);
  EXPECT_EQ(bars.VisibleNavButtons, 7);

  const FrmToolRun& runBar = *bars.Windows.frmToolRun;
  const FrmToolNav& navBar = *bars.Windows.frmToolNav;
  EXPECT_EQ(PictureSources(runBar.btnToolRun),
            (std::vector<std::string>{"builtin:ToolRunPlay", "(none)", "builtin:ToolRunPrevious",
                                      nextPicture, "builtin:ToolRunQuit", "builtin:ToolRunConfig",
                                      "builtin:ToolRunNavigation", "builtin:ToolRunHelp"}));
  EXPECT_EQ(Visibility(runBar.btnToolRun),
            (std::vector<bool>{true, false, true, true, true, true, true, true}));
  EXPECT_EQ(navBar.btnToolNav[4]->GetPicture()->source, homePicture);
  EXPECT_EQ(Visibility(navBar.btnToolNav),
            (std::vector<bool>{true, true, false, false, true, true, true, true, true}));
  EXPECT_FALSE(navBar.txtURL.Visible());
  // The 32-pixel picture sets the row height; no address box below it.
  EXPECT_EQ(navBar.ClientHeight(), 32 * next.facts.TwipsPerPixelY);
}

TEST_F(ToolBarsAcrossStarts, TheToolSectionsOfASavedFileStandInOrderWithTheirKeysInOrder) {
  h.Start("\"" + path + "\"");
  KeepUserChanges(h.program);
  app::SavePresentation(h.program, path);
  const std::string text = Text(h.sim.Get().files->ReadFile(path));
  // The tool sections close the file, after the pages.
  ASSERT_LT(text.find("[Page2]"), text.find("[ToolRunPlay]")) << text;

  std::vector<std::string> expected;
  auto section = [&](const std::string& name, const std::string& tip, const std::string& icon,
                     bool visible) {
    expected.insert(expected.end(), {"[" + name + "]", "HelpTip=" + tip, "Icon=" + icon,
                                     std::string("Visible=") + (visible ? "Yes" : "No")});
  };
  section("ToolRunPlay", "Play", "", true);
  section("ToolRunPause", "Pause", "", false);
  section("ToolRunPrevious", "Previous", "", true);
  section("ToolRunNext", "Skip to the next page", "Pics/Next.bmp", true);
  section("ToolRunQuit", "Quit", "", true);
  section("ToolRunConfig", "Config", "", true);
  section("ToolRunNavigation", "Navigation", "", true);
  section("ToolRunHelp", "", "", true);
  section("ToolNavBack", "Back", "", true);
  section("ToolNavForward", "Forward", "", true);
  section("ToolNavStop", "Stop", "", false);
  section("ToolNavReload", "Reload", "", false);
  section("ToolNavHome", "Back to the start page", homePicture, true);
  section("ToolNavPlay", "Play", "", true);
  section("ToolNavQuit", "Quit", "", true);
  section("ToolNavConfig", "Config", "", true);
  section("ToolNavHelp", "Help", "", true);
  expected.insert(expected.end(), {"[ToolNavURL]", "Visible=No"});
  EXPECT_EQ(ToolLinesOf(text), expected) << text;
}

TEST_F(ToolBarsAcrossStarts, ARelativePictureIsFoundInAStartUpFolderThatKeepsItsLetterCase) {
  // The simulation starts in "<root>/current"; the folders below it have mixed case, and on
  // this file system an upper-cased path names no file at all.
  h.WriteFile("show.pvx", "[Pavix]\r\n[ToolRunNext]\r\nIcon=Pics/Next.bmp\r\n");
  h.Start("\"" + path + "\"");
  EXPECT_EQ(h.program.facts.StartDirectory, h.sim.Root() + "current/");
  EXPECT_EQ(h.program.toolbars.RunButtons[3].Icon, nextPicture);
  EXPECT_EQ(h.program.toolbars.Windows.frmToolRun->btnToolRun[3]->GetPicture()->source,
            nextPicture);
}

}  // namespace
}  // namespace pav::toolbars
