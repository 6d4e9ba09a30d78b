#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
  const std::string ini = "pavorel-tool ini: ";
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
      {{"ini", "get", "", "Pavix", "HomeURL"}, 2, ini + "the file name must not be empty"},
      {{"ini", "set", file, "  ", "HomeURL", "x"},
       2,
       ini + "the section and the key must not be empty"},
      {{"ini", "set", file, "Pavix", "", "x"},
       2,
       ini + "the section and the key must not be empty"},
      {{"ini", "set", file, "Pavix", "Home=URL", "x"}, 2, ini + "the key must not contain '='"},
      {{"ini", "set", file, "Pavix", ";HomeURL", "x"},
       2,
       ini + "the key must not begin with '[' or ';'"},
      {{"ini", "set", file, "Pavix", "[HomeURL", "x"},
       2,
       ini + "the key must not begin with '[' or ';'"},
      {{"ini", "set", file, "Pa]vix", "HomeURL", "x"}, 2, ini + "the section must not contain ']'"},
      {{"ini", "set", file, "Pavix", "HomeURL", "a\nb"},
       2,
       ini + "the section, the key and the value must not hold a line break"},
      {{"ini", "set", file, "Pavix", "HomeURL", "\xff"},
       2,
       ini + "the section, the key and the value must be UTF-8 text"},
      {{"ini", "get", file, "Pavix", "HomeURL", "--max-size"},
       2,
       ini + "--max-size needs a number of bytes"},
      {{"ini", "--max-size", "0", "get", file, "Pavix", "HomeURL"},
       2,
       ini + "--max-size '0' is not a number of bytes"},
      {{"ini", "--max-size", "1k", "sections", file},
       2,
       ini + "--max-size '1k' is not a number of bytes"},
      {{"ini", "--max-size", "-5", "sections", file},
       2,
       ini + "--max-size '-5' is not a number of bytes"},
      {{"ini", "get", missing, "Pavix", "HomeURL"},
       1,
       ini + "cannot read '" + missing + "': No such file or directory"},
      {{"ini", "set", missing, "Pavix", "HomeURL", "x"},
       1,
       ini + "cannot write '" + missing + "': No such file or directory"},
      {{"ini", "sections", missing},
       1,
       ini + "cannot read '" + missing + "': No such file or directory"},
      {{"ini", "sections", file + "/inside"},
       1,
       ini + "cannot read '" + file + "/inside': Not a directory"},
  };
  for (const Case& c : cases) ExpectToolFailure(c.args, c.exitCode, c.message);
  EXPECT_EQ(folder.Read("show.pvx"), "[Pavix]\r\nHomeURL=old\r\n");
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// Every file that is not a regular one the tool may use is refused at once, with the
// reason; nothing blocks on a FIFO or reads a device without end.
TEST_F(IniCommandTest, OddFilesAreRefusedAtOnceWithTheReason) {
  const std::string fifo = folder.File("fifo.pvx");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string big =
      folder.Write("big.pvx", "[Pavix]\r\nHomeURL=" + std::string(100, 'x') + "\r\n");
  const std::string readOnly = folder.Write("ro.pvx", "[Pavix]\r\nHomeURL=old\r\n");
  ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
  const std::string ini = "pavorel-tool ini: ";
  const std::string notRegular = ", not a regular file";
  struct Case {
    Args args;
    std::string message;
  };
  const Case cases[] = {
      {{"ini", "get", fifo, "Pavix", "HomeURL"}, "cannot read '" + fifo + "': a FIFO" + notRegular},
      {{"ini", "set", fifo, "Pavix", "HomeURL", "x"},
       "cannot write '" + fifo + "': a FIFO" + notRegular},
      {{"ini", "sections", "/dev/zero"}, "cannot read '/dev/zero': a device" + notRegular},
      {{"ini", "set", "/dev/null", "Pavix", "HomeURL", "x"},
       "cannot write '/dev/null': a device" + notRegular},
      {{"ini", "sections", folder.Path()},
       "cannot read '" + folder.Path() + "': a folder" + notRegular},
      {{"ini", "--max-size", "100", "get", big, "Pavix", "HomeURL"},
       "cannot read '" + big + "': larger than the limit of 100 bytes"},
      {{"ini", "set", big, "Pavix", "HomeURL", "y", "--max-size", "100"},
       "cannot write '" + big + "': larger than the limit of 100 bytes"},
      // Root included: a mode that grants nobody write permission is the read-only mark.
      {{"ini", "set", readOnly, "Pavix", "HomeURL", "new"},
       "cannot write '" + readOnly + "': read-only (its mode grants no write permission)"},
  };
  for (const Case& c : cases) ExpectToolFailure(c.args, 1, ini + c.message);
  EXPECT_EQ(folder.Read("ro.pvx"), "[Pavix]\r\nHomeURL=old\r\n");
  // Under the limit the same file works.
  EXPECT_EQ(Run({"ini", "--max-size", "1000", "get", big, "Pavix", "HomeURL"}).out,
            std::string(100, 'x') + "\n");
  std::size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    entries += !entry.path().empty();
  EXPECT_EQ(entries, 3u) << "a temporary file was left";
}

TEST_F(IniCommandTest, SetKeepsTheFilesModeAndOwner) {
  const std::string file = folder.Write("show.pvx", "[Pavix]\r\nHomeURL=old\r\n");
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  // Only root can give a file to someone else; the replacement must keep that owner.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
  }
  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);
  ASSERT_EQ(Run({"ini", "set", file, "Pavix", "HomeURL", "new"}).exitCode, 0);
  struct stat after {};
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "the file was not replaced";
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(folder.Read("show.pvx"), "[Pavix]\r\nHomeURL=new\r\n");
}

}  // namespace
}  // namespace pav::test
