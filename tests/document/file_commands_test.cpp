#include "document/file_commands.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "document/presentation_file.h"
#include "platform/posix_file_system.h"
#include "support/real_files.h"
#include "support/temp_folder.h"

namespace pav::document {
namespace {

// Records every request and answers from a script.
struct RecordingDialogs : platform::Dialogs {
  std::deque<platform::MessageAnswer> answers;
  std::deque<std::string> paths;
  std::vector<std::string> messages;
  std::vector<platform::FileDialogRequest> opens, saves;
  platform::MessageAnswer MessageBox(const std::string& text, const std::string& title,
                                     platform::MessageIcon, platform::MessageButtons) override {
    messages.push_back(title + ": " + text);
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
  std::string Next() {
    std::string p = paths.empty() ? "" : paths.front();
    if (!paths.empty()) paths.pop_front();
    return p;
  }
  std::string OpenFile(const platform::FileDialogRequest& r) override {
    opens.push_back(r);
    return Next();
  }
  std::string SaveFile(const platform::FileDialogRequest& r) override {
    saves.push_back(r);
    return Next();
  }
};

class FileCommandTest : public ::testing::Test {
 protected:
  RecordingDialogs dialogs;
  platform::Platform platform;
  Presentation presentation;
  std::vector<std::string> steps;
  bool saveFails = false;
  FileCommandContext ctx{platform, presentation, {}};

  FileCommandTest() {
    platform.dialogs = &dialogs;
    presentation.FilePath = "/home/u/show.pvx";
    auto step = [this](const char* name) { return [this, name] { steps.push_back(name); }; };
    ctx.hooks.keepDialog = step("keep");
    ctx.hooks.lowerDialog = step("lower");
    ctx.hooks.raiseDialog = step("raise");
    ctx.hooks.resetPresentation = step("reset");
    ctx.hooks.loadPresentation = [this] { steps.push_back("load " + presentation.FilePath); };
    // As the program's save: Changed is cleared only when the file was written.
    ctx.hooks.savePresentation = [this](const std::string& p) {
      steps.push_back("save " + p);
      if (!saveFails) presentation.Changed = false;
    };
    ctx.hooks.updateCaption = step("caption");
    ctx.hooks.documentsFolder = [] { return std::string("/home/u/Documents"); };
  }
};

TEST_F(FileCommandTest, TheQuestionComesOnlyForNewAndOpenWithUnsavedChanges) {
  struct Case {
    FileCommandKind kind;
    bool changed;
    std::vector<platform::MessageAnswer> answers;
    std::vector<std::string> paths;
    std::vector<std::string> steps;
  } cases[] = {
      {FileCommandKind::New, false, {}, {}, {"reset", "caption"}},
      {FileCommandKind::New,
       true,
       {platform::MessageAnswer::Yes},
       {},
       {"lower", "raise", "keep", "save /home/u/show.pvx", "caption", "reset", "caption"}},
      {FileCommandKind::New,
       true,
       {platform::MessageAnswer::No},
       {},
       {"lower", "raise", "reset", "caption"}},
      {FileCommandKind::New, true, {platform::MessageAnswer::Cancel}, {}, {"lower", "raise"}},
      {FileCommandKind::Open,
       true,
       {platform::MessageAnswer::No},
       {"/x/o.pvx"},
       {"lower", "raise", "lower", "raise", "load /x/o.pvx", "caption"}},
      {FileCommandKind::Open, false, {}, {""}, {"lower", "raise", "caption"}},
      {FileCommandKind::Save, true, {}, {}, {"save /home/u/show.pvx", "caption"}},
      {FileCommandKind::SaveAs,
       true,
       {},
       {"/x/copy.pvx"},
       {"lower", "raise", "save /x/copy.pvx", "caption"}},
  };
  for (const auto& c : cases) {
    presentation.FilePath = "/home/u/show.pvx";
    presentation.Changed = c.changed;
    dialogs.answers.assign(c.answers.begin(), c.answers.end());
    dialogs.paths.assign(c.paths.begin(), c.paths.end());
    dialogs.messages.clear();
    steps.clear();
    FileCommand(ctx, c.kind);
    EXPECT_EQ(steps, c.steps) << static_cast<int>(c.kind) << " changed " << c.changed;
    ASSERT_EQ(dialogs.messages.size(), c.answers.size());
    for (const auto& m : dialogs.messages) {
      EXPECT_EQ(m, "Confirm: Save changes to \"/home/u/show.pvx\"?");
    }
  }
}

TEST_F(FileCommandTest, NewAndOpenStopWhenTheSaveTheUserAskedForDidNotHappen) {
  struct Case {
    FileCommandKind kind;
    std::string path;                // empty: Save becomes Save As
    std::vector<std::string> paths;  // the Save As dialog's answer
    bool saveFails;
    bool staysChanged;
    std::vector<std::string> steps;
  } cases[] = {
      {FileCommandKind::New,
       "/home/u/show.pvx",
       {},
       true,
       true,
       {"lower", "raise", "keep", "save /home/u/show.pvx", "caption"}},
      {FileCommandKind::Open,
       "/home/u/show.pvx",
       {},
       true,
       true,
       {"lower", "raise", "keep", "save /home/u/show.pvx", "caption"}},
      {FileCommandKind::New,
       "",
       {""},
       false,
       true,
       {"lower", "raise", "keep", "lower", "raise", "caption"}},
      {FileCommandKind::Open,
       "",
       {"/x/named.pvx", "/x/o.pvx"},
       false,
       false,
       {"lower", "raise", "keep", "lower", "raise", "save /x/named.pvx", "caption", "lower",
        "raise", "load /x/o.pvx", "caption"}},
  };
  for (const auto& c : cases) {
    presentation.FilePath = c.path;
    presentation.Changed = true;
    saveFails = c.saveFails;
    dialogs.answers = {platform::MessageAnswer::Yes};
    dialogs.paths.assign(c.paths.begin(), c.paths.end());
    steps.clear();
    FileCommand(ctx, c.kind);
    EXPECT_EQ(steps, c.steps) << static_cast<int>(c.kind) << " \"" << c.path << "\"";
    EXPECT_EQ(presentation.Changed, c.staysChanged);
  }
}

TEST_F(FileCommandTest, NewNamesTheFileNoNameInTheDocumentsFolder) {
  FileCommand(ctx, FileCommandKind::New);
  EXPECT_EQ(presentation.FilePath, "/home/u/Documents/NoName.pvx");
}

TEST_F(FileCommandTest, ACancelledFileDialogLeavesThePathAndLoadsOrSavesNothing) {
  FileCommand(ctx, FileCommandKind::Open);
  FileCommand(ctx, FileCommandKind::SaveAs);
  EXPECT_EQ(presentation.FilePath, "/home/u/show.pvx");
  EXPECT_EQ(steps,
            (std::vector<std::string>{"lower", "raise", "caption", "lower", "raise", "caption"}));
}

TEST_F(FileCommandTest, SaveWithoutAPathBecomesSaveAsAndTheDialogsGetTheirRequests) {
  presentation.FilePath = "";
  dialogs.paths = {"/x/new.pvx"};
  FileCommand(ctx, FileCommandKind::Save);
  ASSERT_EQ(dialogs.saves.size(), 1u);
  EXPECT_EQ(presentation.FilePath, "/x/new.pvx");

  presentation.FilePath = "/home/u/show.pvx";
  FileCommand(ctx, FileCommandKind::SaveAs);
  FileCommand(ctx, FileCommandKind::Open);
  const platform::FileDialogRequest& save = dialogs.saves.back();
  EXPECT_EQ(save.fileName, "show.pvx");
  EXPECT_EQ(save.filter, "Pavorel file (*.pvx)|*.pvx");
  EXPECT_EQ(save.defaultExtension, "pvx");
  EXPECT_EQ(save.title, "File Save As");
  EXPECT_EQ(save.initialFolder, "");
  const platform::FileDialogRequest& open = dialogs.opens.back();
  EXPECT_EQ(open.fileName, "");
  EXPECT_EQ(open.filter, "Pavorel file (*.pvx)|*.pvx");
  EXPECT_EQ(open.filterIndex, 0);
  EXPECT_EQ(open.title, "File Open");
}

TEST_F(FileCommandTest, TheCaptionNamesTheProgramAndTheFile) {
  ui::Window dialog("frmConfig");
  UpdateConfigCaption(dialog, presentation);
  EXPECT_EQ(dialog.Caption(), "Pavorel - /home/u/show.pvx");
}

}  // namespace
}  // namespace pav::document

namespace pav::document {
namespace {

TEST(FileOpenNotice, AFileWithLineFeedsAloneIsSaidToBeSoAfterItLoads) {
  test::TempFolder folder;
  platform::PosixFileSystem disk;
  RecordingDialogs dialogs;
  platform::Platform platform;
  platform.dialogs = &dialogs;
  platform.files = &disk;
  Presentation presentation;
  FileCommandContext ctx{platform, presentation, {}};
  const std::string lf = folder.Write("lf.pvx", "[Pavix]\n[Page1]\nURL=http://a/\n");
  const std::string crlf = folder.Write("crlf.pvx", "[Pavix]\r\n[Page1]\r\nURL=http://a/\r\n");
  dialogs.paths = {lf, crlf};
  dialogs.answers = {platform::MessageAnswer::Ok};
  FileCommand(ctx, FileCommandKind::Open);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], "File Open: " + LineFeedsAloneNotice(lf));
  FileCommand(ctx, FileCommandKind::Open);
  EXPECT_EQ(dialogs.messages.size(), 1u) << "a file with CR LF lines gets no notice";
}

TEST(FileOpenNotice, ConvertingTheLineEndsMakesEverySectionReadable) {
  test::TempFolder folder;
  test::RealFiles files;
  struct Case {
    const char* name;
    std::string before, after;
  };
  const Case cases[] = {
      {"lf.pvx", "[Pavix]\nHomeURL=h\n[Page1]\nURL=a\n",
       "[Pavix]\r\nHomeURL=h\r\n[Page1]\r\nURL=a\r\n"},
      {"mixed.pvx", "[Pavix]\r\n[Page1]\nURL=a\r[Page2]\r\nURL=b",
       "[Pavix]\r\n[Page1]\r\nURL=a\r\n[Page2]\r\nURL=b"},
      {"utf16.pvx", std::string("\xFF\xFE[\0P\0]\0\n\0", 10),
       std::string("\xFF\xFE[\0P\0]\0\r\0\n\0", 12)},
  };
  for (const Case& c : cases) {
    const std::string path = folder.Write(c.name, c.before);
    ASSERT_TRUE(ConvertLineEnds(files.Access(), path)) << c.name;
    EXPECT_EQ(folder.Read(c.name), c.after) << c.name;
    EXPECT_FALSE(HasLineFeedsAlone(files.Access(), path)) << c.name;
  }
}

}  // namespace
}  // namespace pav::document
