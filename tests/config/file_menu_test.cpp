#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "config_fixture.h"

namespace pav::config::testing {
namespace {

using platform::MessageAnswer;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class FileMenuTest : public ConfigTest {
 protected:
  FileMenuTest() {
    sim.system.documentsFolder = sim.Root() + "Documents";
    std::filesystem::create_directories(sim.system.documentsFolder);
  }
  std::string Documents() const { return sim.Root() + "Documents/"; }
  ui::MenuItem& File(int item) { return Form().FileItem(item); }
  // The dialog with one unsaved edit of the home page.
  void OpenWithAnEdit() {
    SetPages({"http://a.test/"});
    Open();
    Type(Form().txtHomePage, "http://edited.test/");
  }
  std::size_t Questions() const {
    std::size_t n = 0;
    for (const auto& line : sim.dialogs.log) n += line.find("Confirm") != std::string::npos;
    return n;
  }
};

TEST_F(FileMenuTest, NewAsksAboutUnsavedChangesAndActsOnTheAnswer) {
  struct Case {
    MessageAnswer answer;
    bool saved;
    bool reset;
  } cases[] = {
      {MessageAnswer::Yes, true, true},
      {MessageAnswer::No, false, true},
      {MessageAnswer::Cancel, false, false},
  };
  for (const auto& c : cases) {
    std::string path = sim.Root() + "show.pvx";
    std::remove(path.c_str());
    program.presentation.FilePath = path;
    OpenWithAnEdit();
    sim.ExpectMessageBox(c.answer);
    Click(File(kMenuNew));
    EXPECT_NE(sim.dialogs.log.back().find("Save changes to \"" + path + "\"?"), std::string::npos);
    std::string saved = ReadText(path);
    EXPECT_EQ(saved.find("HomeURL=http://edited.test/") != std::string::npos, c.saved);
    if (c.reset) {
      EXPECT_EQ(program.presentation.FilePath, Documents() + "NoName.pvx");
      EXPECT_EQ(Form().Caption(), "Pavorel - " + Documents() + "NoName.pvx");
      EXPECT_EQ(Form().lstPageList.ListCount(), 0);
      EXPECT_EQ(Form().txtHomePage.Text(), "");
      EXPECT_FALSE(program.presentation.Changed);
    } else {
      EXPECT_EQ(program.presentation.FilePath, path);
      EXPECT_EQ(Form().txtHomePage.Text(), "http://edited.test/");
      EXPECT_TRUE(program.presentation.Changed);
    }
    Click(Form().cmdCancel);
    program.presentation.Changed = false;
  }
  EXPECT_TRUE(sim.Unexpected().empty());
}

TEST_F(FileMenuTest, NewTwiceThenSaveWritesNoNameWithoutAQuestion) {
  WriteText(Documents() + "NoName.pvx", "[Page1]\nURL=old\n");
  Open();
  Click(File(kMenuNew));
  Click(File(kMenuNew));
  Click(File(kMenuSave));
  EXPECT_EQ(Questions(), 0u);
  std::string text = ReadText(Documents() + "NoName.pvx");
  EXPECT_NE(text.find("[Pavix]"), std::string::npos);
  EXPECT_EQ(text.find("URL=old"), std::string::npos);
  EXPECT_TRUE(sim.Unexpected().empty());
}

TEST_F(FileMenuTest, OpenAsksFirstAndThenLoadsTheChosenFileIntoTheDialog) {
  std::string other = sim.Root() + "other.pvx";
  WriteText(other, "[Pavix]\r\nHomeURL=http://other.test/\r\n[Page1]\r\nURL=http://o1.test/\r\n");
  struct Case {
    MessageAnswer answer;
    const char* chosen;
    bool savedFirst;
    bool loaded;
  } cases[] = {
      {MessageAnswer::Yes, "other.pvx", true, true},
      {MessageAnswer::No, "other.pvx", false, true},
      {MessageAnswer::Cancel, "", false, false},
      {MessageAnswer::No, "", false, false},  // the file dialog cancelled
  };
  for (const auto& c : cases) {
    std::string path = sim.Root() + "show.pvx";
    std::remove(path.c_str());
    program.presentation.FilePath = path;
    OpenWithAnEdit();
    sim.ExpectMessageBox(c.answer);
    bool opensFileDialog = c.answer != MessageAnswer::Cancel;
    if (opensFileDialog) sim.ExpectOpenFile(*c.chosen ? sim.Root() + c.chosen : "");
    Click(File(kMenuOpen));
    EXPECT_EQ(ReadText(path).find("http://edited.test/") != std::string::npos, c.savedFirst);
    if (c.loaded) {
      EXPECT_EQ(program.presentation.FilePath, other);
      EXPECT_EQ(Form().txtHomePage.Text(), "http://other.test/");
      EXPECT_EQ(Form().lstPageList.Items(), std::vector<std::string>{"http://o1.test/"});
      EXPECT_EQ(Form().Caption(), "Pavorel - " + other);
    } else {
      EXPECT_EQ(program.presentation.FilePath, path);
      EXPECT_EQ(Form().Caption(), "Pavorel - " + path);
      EXPECT_EQ(Form().txtHomePage.Text(), "http://edited.test/");
    }
    Click(Form().cmdCancel);
    program.presentation.Changed = false;
  }
  EXPECT_TRUE(sim.Unexpected().empty());
}

TEST_F(FileMenuTest, SaveKeepsTheDialogsValuesAndSaveAsOffersTheCurrentName) {
  OpenWithAnEdit();
  Click(File(kMenuSave));
  EXPECT_NE(ReadText(program.presentation.FilePath).find("HomeURL=http://edited.test/"),
            std::string::npos);
  EXPECT_FALSE(program.presentation.Changed);
  EXPECT_TRUE(ConfigDialogLoaded(program.config));

  std::string copy = sim.Root() + "copy.pvx";
  sim.ExpectSaveFile(copy);
  Type(Form().txtHomePage, "http://copy.test/");
  Click(File(kMenuSaveAs));
  ASSERT_FALSE(sim.dialogs.log.empty());
  const std::string& request = sim.dialogs.log.back();
  EXPECT_NE(request.find("File Save As"), std::string::npos);
  EXPECT_EQ(program.presentation.FilePath, copy);
  EXPECT_EQ(Form().Caption(), "Pavorel - " + copy);
  EXPECT_NE(ReadText(copy).find("HomeURL=http://copy.test/"), std::string::npos);
}

TEST_F(FileMenuTest, SaveAsCancelledWritesNothingAndKeepsThePath) {
  program.presentation.FilePath = "";
  OpenWithAnEdit();
  sim.ExpectSaveFile("");
  Click(Form().cmdOK);  // Save turns into Save As for a presentation without a path
  EXPECT_FALSE(ConfigDialogLoaded(program.config));
  EXPECT_EQ(program.presentation.FilePath, "");
  EXPECT_EQ(program.presentation.HomeURL, "http://edited.test/");
  EXPECT_TRUE(program.presentation.Changed);
}

TEST_F(FileMenuTest, AnotherPresentationSavedGetsTheToolBarButtonsAsTheyAreInMemory) {
  std::string other = sim.Root() + "other.pvx";
  WriteText(other,
            "[Pavix]\r\nHomeURL=http://other.test/\r\n[ToolRunPlay]\r\nHelpTip=Other play\r\n"
            "Visible=No\r\n");
  program.toolbars.RunButtons[0].HelpTip = "Start";
  Open();
  sim.ExpectOpenFile(other);
  Click(File(kMenuOpen));
  EXPECT_EQ(Form().lstToolRun.List(0), "Start");
  Click(Form().cmdOK);
  std::string text = ReadText(other);
  EXPECT_NE(text.find("[ToolRunPlay]\r\nHelpTip=Start\r\nIcon=\r\nVisible=Yes"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("Other play"), std::string::npos);
}

TEST_F(FileMenuTest, QuitRequestsTheEndAndLeavesTheDialogOpen) {
  Open();
  Click(File(kMenuQuit));
  EXPECT_EQ(program.run.State, app::RunState::FINPROG);
  EXPECT_TRUE(ConfigDialogLoaded(program.config));
}

}  // namespace
}  // namespace pav::config::testing
