#include "help/help_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pav::help {
namespace {

using Strings = std::vector<std::string>;

TEST(HelpTablesTest, HelpPagesAreJoinedInTheTemporaryFoldersOwnStyle) {
  struct Case {
    std::string tempDirectory;
    Strings pages;
  };
  const Case cases[] = {
      {"/run/user/1000/pavorel/",
       {"/run/user/1000/pavorel/Pavix/index.html", "/run/user/1000/pavorel/Pavix/pavorel.html",
        "/run/user/1000/pavorel/Pavix/link.html",
        "/run/user/1000/pavorel/Pavix/documentation.html"}},
      {"C:\\TEMP\\",
       {"C:\\TEMP\\Pavix\\index.html", "C:\\TEMP\\Pavix\\pavorel.html",
        "C:\\TEMP\\Pavix\\link.html", "C:\\TEMP\\Pavix\\documentation.html"}},
      // No temporary folder: the help folder is relative to the current one.
      {"",
       {"Pavix\\index.html", "Pavix\\pavorel.html", "Pavix\\link.html",
        "Pavix\\documentation.html"}},
  };
  for (const Case& c : cases) {
    HelpTables tables;
    BuildHelpTables(tables, c.tempDirectory);
    EXPECT_EQ(tables.HelpPages, c.pages) << c.tempDirectory;
  }
}

TEST(HelpTablesTest, ResourcesAreThe73FilesMergedByNumberQuotedAndUnresolved) {
  HelpTables tables;
  BuildHelpTables(tables, "/tmp/x/");
  ASSERT_EQ(tables.HelpResources.size(), 73u);
  int pages = 0;
  for (std::size_t i = 0; i < tables.HelpResources.size(); ++i) {
    const HelpResource& r = tables.HelpResources[i];
    if (i > 0) {
      EXPECT_LT(tables.HelpResources[i - 1].number, r.number) << i;
    }
    EXPECT_TRUE(r.type == "HTMLFILE" || r.type == "GIFIMG") << r.type;
    EXPECT_EQ(r.localPath.rfind("\"{TempPath}\\Pavix\\", 0), 0u) << r.localPath;
    EXPECT_EQ(r.localPath.back(), '"') << r.localPath;
    if (r.type == "HTMLFILE") ++pages;
  }
  EXPECT_EQ(pages, 22);
  const HelpResource& first = tables.HelpResources.front();
  EXPECT_EQ(first.number, 102);
  EXPECT_EQ(first.type, "HTMLFILE");
  EXPECT_EQ(first.localPath, "\"{TempPath}\\Pavix\\index.html\"");
  EXPECT_EQ(tables.HelpResources[1].number, 103);
  EXPECT_EQ(tables.HelpResources[1].localPath, "\"{TempPath}\\Pavix\\pavixb_.gif\"");
  EXPECT_EQ(tables.HelpResources.back().number, 177);
  EXPECT_EQ(tables.HelpResources.back().localPath, "\"{TempPath}\\Pavix\\screen-off.html\"");
  EXPECT_EQ(tables.ScreenOffPage, "/tmp/x/Pavix/screen-off.html");
  EXPECT_EQ(ResolveTempPath(first.localPath, "C:\\TEMP\\"), "\"C:\\TEMP\\Pavix\\index.html\"");
}

TEST(HelpTablesTest, BuildingAgainReplacesTheTables) {
  HelpTables tables;
  BuildHelpTables(tables, "C:\\A\\");
  BuildHelpTables(tables, "C:\\B\\");
  EXPECT_EQ(tables.HelpPages.size(), 4u);
  EXPECT_EQ(tables.HelpPages[3], "C:\\B\\Pavix\\documentation.html");
  EXPECT_EQ(tables.HelpResources.size(), 73u);
}

TEST(HelpTablesTest, ResolveTempPathReplacesEveryPlaceholder) {
  struct Case {
    std::string text, tempDirectory, resolved;
  };
  const Case cases[] = {
      {"{TempPath}\\Pavix", "C:\\TEMP\\", "C:\\TEMP\\Pavix"},
      {"{TempPath}\\a;{TempPath}\\b", "/t/", "/t/a;/t/b"},
      {"{TempPath}\\Pavix", "", "Pavix"},
      {"{TempPath}Pavix", "C:\\TEMP\\", "{TempPath}Pavix"},  // only the placeholder with its "\"
      {"C:\\fixed", "C:\\TEMP\\", "C:\\fixed"},
      {"", "C:\\TEMP\\", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveTempPath(c.text, c.tempDirectory), c.resolved) << c.text;
  }
}

}  // namespace
}  // namespace pav::help
