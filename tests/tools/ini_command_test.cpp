#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "tools/tool_process.h"

namespace pav::test {
namespace {

using Args = std::vector<std::string>;

class IniCommandTest : public ::testing::Test {
 protected:
  ToolResult Run(const Args& args) { return RunTool(args); }
  TempFolder folder;
};

TEST_F(IniCommandTest, GetPrintsAValueFoundWithoutRegardToCase) {
  const std::string file = folder.Write("show.pvx", ";c\r\n[Pavix]\r\nHomeURL = http://h/ \r\n");
  struct Case {
    Args args;
    std::string out;
  };
  const Case cases[] = {
      {{"ini", "get", file, "Pavix", "HomeURL"}, "http://h/\n"},
      {{"ini", "get", file, "PAVIX", "homeurl"}, "http://h/\n"},
      {{"ini", "get", file, "Pavix", "Missing"}, "\n"},
      {{"ini", "get", file, "Nowhere", "HomeURL"}, "\n"},
  };
  for (const Case& c : cases) {
    ToolResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, 0) << c.args[4];
    EXPECT_EQ(r.out, c.out) << c.args[4];
    EXPECT_EQ(r.err, "") << c.args[4];
  }
}

TEST_F(IniCommandTest, SetWritesAKeyAndKeepsTheRestOfTheFile) {
  const std::string file = folder.Write("show.pvx", "; mine\r\n[Pavix]\r\nHomeURL=old\r\n");
  ASSERT_EQ(Run({"ini", "set", file, "Pavix", "HomeURL", "http://new/"}).exitCode, 0);
  ASSERT_EQ(Run({"ini", "set", file, "Page1", "URL", "http://a/"}).exitCode, 0);
  EXPECT_EQ(Run({"ini", "get", file, "Pavix", "HomeURL"}).out, "http://new/\n");
  EXPECT_EQ(Run({"ini", "get", file, "Page1", "URL"}).out, "http://a/\n");
  EXPECT_EQ(folder.Read("show.pvx").rfind("; mine\r\n[Pavix]\r\n", 0), 0u);
}

TEST_F(IniCommandTest, SectionsPrintsTheListAsTheReaderReturnsIt) {
  const std::string file =
      folder.Write("show.pvx", "[Pavix]\r\n [Page1] ;note\r\n[]\r\n[Page 2]\r\n[Pavix]\r\n");
  ToolResult r = Run({"ini", "sections", file});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "Pavix,Page1,Page 2,Pavix,\n");

  const std::string lineFeeds = folder.Write("lf.pvx", "[Pavix]\n[Page1]\n");
  EXPECT_EQ(Run({"ini", "sections", lineFeeds}).out, "Pavix,\n");
}

TEST_F(IniCommandTest, BadArgumentsAndMissingFilesFailWithOneLineAndWriteNothing) {
  const std::string file = folder.Write("show.pvx", "[Pavix]\r\nHomeURL=old\r\n");
  const std::string missing = folder.File("missing.pvx");
  const Args cases[] = {
      {"ini"},
      {"ini", "remove", file, "Pavix"},
      {"ini", "get", file, "Pavix"},
      {"ini", "set", file, "Pavix", "HomeURL"},
      {"ini", "set", file, "Pavix", "HomeURL", "x", "extra"},
      {"ini", "sections"},
      {"ini", "set", file, "  ", "HomeURL", "x"},
      {"ini", "set", file, "Pavix", "", "x"},
      {"ini", "get", missing, "Pavix", "HomeURL"},
      {"ini", "set", missing, "Pavix", "HomeURL", "x"},
      {"ini", "sections", missing},
      {"ini", "sections", folder.Path()},
  };
  for (const Args& args : cases) {
    ToolResult r = Run(args);
    std::string shown;
    for (const std::string& a : args) shown += a + " ";
    EXPECT_NE(r.exitCode, 0) << shown;
    EXPECT_EQ(r.out, "") << shown;
    ASSERT_FALSE(r.err.empty()) << shown;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << shown << r.err;
  }
  EXPECT_EQ(folder.Read("show.pvx"), "[Pavix]\r\nHomeURL=old\r\n");
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace pav::test
