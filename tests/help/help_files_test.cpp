#include "help/help_files.h"

#include <gtest/gtest.h>

#include <ostream>

#include "help/help_resource_list.h"
#include "help/help_resources.h"
#include "help_test_support.h"

namespace pav::help {
namespace {

using testing::B;
using testing::FilesIn;

class HelpFilesTest : public ::testing::Test {
 protected:
  HelpFilesTest() {
    platform.files = &files;
    platform.resources = &resources;
    BuildHelpTables(tables, tempDirectory);
  }
  document::FileAccess Access() { return {platform, shares}; }
  std::string InFolder(const std::string& name) { return folder + "/" + name; }
  Bytes Read(const std::string& name) { return *disk.ReadFile(InFolder(name)); }

  pav::test::TempFolder temp;
  std::string tempDirectory = temp.Path() + "/";  // as LinuxSystemInfo gives it
  std::string folder = temp.Path() + "/Pavix";
  platform::PosixFileSystem disk;
  testing::RefusingFileSystem files{disk};
  EmbeddedResources resources;
  platform::Platform platform;
  document::ConnectedShares shares;
  HelpTables tables;
};

TEST_F(HelpFilesTest, ExtractionWritesEveryResourceWithExactlyItsBytes) {
  std::filesystem::create_directory(folder);
  temp.Write("Pavix/index.html", std::string(200000, 'x'));  // an older, longer file

  ExtractHelp(Access(), tables, tempDirectory);

  ASSERT_EQ(FilesIn(folder).size(), HelpResourceList().size());
  for (const HelpResourceEntry& entry : HelpResourceList()) {
    EXPECT_EQ(Read(std::string(entry.fileName)),
              *resources.Load(entry.number, std::string(entry.type)))
        << entry.fileName;
  }
}

TEST_F(HelpFilesTest, ExtractionCreatesMissingParentFolders) {
  tempDirectory = temp.Path() + "/run/user/pavorel/";
  folder = tempDirectory + "Pavix";
  BuildHelpTables(tables, tempDirectory);
  ExtractHelp(Access(), tables, tempDirectory);
  EXPECT_EQ(FilesIn(folder).size(), HelpResourceList().size());
}

TEST_F(HelpFilesTest, ExtractionSkipsWhatCannotBeLoadedOrWrittenAndGoesOn) {
  testing::MapResources some;
  some.items[{102, "HTMLFILE"}] = B("intro");
  some.items[{104, "HTMLFILE"}] = B("link");
  some.items[{176, "GIFIMG"}] = B("GIF89a");
  platform.resources = &some;
  files.refused.insert(InFolder("link.html"));

  ExtractHelp(Access(), tables, tempDirectory);

  EXPECT_EQ(FilesIn(folder), (std::set<std::string>{"index.html", "propexclude.gif"}));
  EXPECT_EQ(Read("index.html"), B("intro"));
}

TEST_F(HelpFilesTest, RemovalLeavesNoFileAndRemovesTheFolder) {
  ExtractHelp(Access(), tables, tempDirectory);
  RemoveHelp(Access(), tables, tempDirectory);
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_TRUE(FilesIn(temp.Path()).empty());
}

TEST_F(HelpFilesTest, RemovalKeepsAFolderThatStillHoldsOtherFiles) {
  ExtractHelp(Access(), tables, tempDirectory);
  temp.Write("Pavix/notes.txt", "mine");
  RemoveHelp(Access(), tables, tempDirectory);
  EXPECT_EQ(FilesIn(folder), std::set<std::string>{"notes.txt"});
}

TEST_F(HelpFilesTest, RemovalBeforeTheTablesAreBuiltTouchesNoFile) {
  ExtractHelp(Access(), tables, tempDirectory);
  HelpTables unbuilt;
  RemoveHelp(Access(), unbuilt, tempDirectory);
  EXPECT_EQ(FilesIn(folder).size(), HelpResourceList().size());
}

// The default presentation as written from the help pages, changed by each case.
struct DefaultCase {
  const char* name;
  void (*change)(document::Presentation&);
  bool deleted;
};

// Test output names a row by its name rather than by its bytes.
void PrintTo(const DefaultCase& row, std::ostream* os) {
  *os << row.name;
}

const DefaultCase kDefaultCases[] = {
    {"Unchanged", [](document::Presentation&) {}, true},
    {"NoPagesButTheHomePage", [](document::Presentation& p) { p.Pages.clear(); }, true},
    {"FewerPages", [](document::Presentation& p) { p.Pages.pop_back(); }, true},
    {"OtherOptionsDoNotCount",
     [](document::Presentation& p) {
       p.AutoLoop = false;
       p.DefaultTime = 4;
     },
     true},
    {"TimeOfOnePageChanged", [](document::Presentation& p) { p.Pages[1].UseDefaultTime = false; },
     false},
    {"FourthPageAdded", [](document::Presentation& p) { p.Pages.push_back(p.Pages[0]); }, false},
    {"HomePageChanged", [](document::Presentation& p) { p.HomeURL = "https://example.org/"; },
     false},
    {"PageAddressInOtherCase",
     [](document::Presentation& p) {
       std::string& url = p.Pages[0].URL;
       url.replace(url.find("Pavix"), 5, "PAVIX");
     },
     false},
    {"PagesInOtherOrder", [](document::Presentation& p) { std::swap(p.Pages[0], p.Pages[2]); },
     false},
};

class DefaultPresentationTest : public HelpFilesTest,
                                public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(DefaultPresentationTest, OnlyTheUnchangedDefaultPresentationIsDeletedAtTheEnd) {
  document::Presentation p;
  p.FilePath = temp.Write("Pavorel.pvx", "[Pavix]\r\n");
  p.HomeURL = tables.HelpPages[0];
  for (int i = 1; i <= 3; ++i) p.Pages.push_back({tables.HelpPages[i], true, 10});
  GetParam().change(p);

  RemoveDefaultPresentationIfUnchanged(Access(), p, tables, p.FilePath);

  EXPECT_EQ(!std::filesystem::exists(p.FilePath), GetParam().deleted);
}

TEST_F(HelpFilesTest, AFileTheUserNamedIsKeptEvenWhenItHoldsTheDefaultPresentation) {
  // An empty file named on the command line is filled with the default text at load.
  document::Presentation p;
  p.FilePath = temp.Write("mine.pvx", "[Pavix]\r\n");
  p.HomeURL = tables.HelpPages[0];
  for (int i = 1; i <= 3; ++i) p.Pages.push_back({tables.HelpPages[i], true, 10});
  ASSERT_TRUE(IsUnchangedDefaultPresentation(p, tables));
  for (const std::string& own : {temp.File("Pavix.PVX"), temp.File("MINE.PVX"), std::string()}) {
    RemoveDefaultPresentationIfUnchanged(Access(), p, tables, own);
    EXPECT_TRUE(std::filesystem::exists(p.FilePath)) << own;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultPresentationTest, ::testing::ValuesIn(kDefaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EmbeddedResourcesTest, EveryListedResourceIsCarriedInTheProgram) {
  EmbeddedResources resources;
  for (const HelpResourceEntry& entry : HelpResourceList()) {
    std::optional<Bytes> bytes = resources.Load(entry.number, std::string(entry.type));
    ASSERT_TRUE(bytes) << entry.fileName;
    std::string head(bytes->begin(), bytes->begin() + std::min<std::size_t>(bytes->size(), 15));
    if (entry.type == kImageType) {
      EXPECT_EQ(head.substr(0, 4), "GIF8") << entry.fileName;
    } else {
      EXPECT_EQ(head, "<!DOCTYPE html>") << entry.fileName;
    }
  }
}

TEST(EmbeddedResourcesTest, AnUnknownNumberOrAWrongTypeLoadsNothing) {
  EmbeddedResources resources;
  EXPECT_FALSE(resources.Load(108, "GIFIMG"));
  EXPECT_FALSE(resources.Load(102, "GIFIMG"));
  EXPECT_FALSE(resources.Load(103, "HTMLFILE"));
  EXPECT_TRUE(resources.Load(103, "GIFIMG"));
}

}  // namespace
}  // namespace pav::help
