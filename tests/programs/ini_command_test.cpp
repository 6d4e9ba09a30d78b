#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "programs/tool_failure.h"
#include "programs/tool_process.h"
#include "support/temp_folder.h"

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
  const std::string usage =
      "pavorel-tool ini: usage: ini get|set|sections FILE ... (try 'pavorel-tool help')";
  struct Case {
    Args args;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {{"ini"}, 2, usage},
      {{"ini", "remove", file, "Pavix"}, 2, usage},
      {{"ini", "get", file, "Pavix"}, 2, usage},
      {{"ini", "set", file, "Pavix", "HomeURL"}, 2, usage},
      {{"ini", "set", file, "Pavix", "HomeURL", "x", "extra"}, 2, usage},
      {{"ini", "sections"}, 2, usage},
      {{"ini", "set", file, "  ", "HomeURL", "x"},
       2,
       "pavorel-tool ini: the section and the key must not be empty"},
      {{"ini", "set", file, "Pavix", "", "x"},
       2,
       "pavorel-tool ini: the section and the key must not be empty"},
      {{"ini", "get", missing, "Pavix", "HomeURL"},
       1,
       "pavorel-tool ini: no such file: " + missing},
      {{"ini", "set", missing, "Pavix", "HomeURL", "x"},
       1,
       "pavorel-tool ini: no such file: " + missing},
      {{"ini", "sections", missing}, 1, "pavorel-tool ini: no such file: " + missing},
      {{"ini", "sections", folder.Path()}, 1, "pavorel-tool ini: no such file: " + folder.Path()},
  };
  for (const Case& c : cases) ExpectToolFailure(c.args, c.exitCode, c.message);
  EXPECT_EQ(folder.Read("show.pvx"), "[Pavix]\r\nHomeURL=old\r\n");
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace pav::test
