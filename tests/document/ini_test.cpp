#include "document/ini.h"

#include <gtest/gtest.h>

#include "platform/ini_engine.h"
#include "platform/posix_file_system.h"
#include "support/temp_folder.h"

namespace pav::document {
namespace {

class IniAccess : public ::testing::Test {
 protected:
  IniAccess() {
    platform.files = &coherent;
    platform.profiles = &engine;
  }
  test::TempFolder temp;
  platform::PosixFileSystem posix;
  platform::IniEngine engine{posix};
  platform::CoherentFileSystem coherent{posix, engine};
  platform::Platform platform;
};

TEST_F(IniAccess, SectionListingFollowsItsOwnLineRules) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* expected;
  };
  const Case cases[] = {
      {"headers, notes, repeats", "[Pavix]\r\n [Page1] ;note\r\n[]\r\n[Page 2]\r\n[Pavix]\r\n",
       "Pavix,Page1,Page 2,Pavix,"},
      {"line feeds alone end no line", "[Pavix]\n[Page1]\n[Page2]\n", "Pavix,"},
      {"a bare carriage return ends a line", "[A]\r[B]\r", "A,B,"},
      {"a tab is not trimmed", "\t[Pavix]\r\n[Page1]\r\n", "Page1,"},
      {"spaces inside the brackets stay", "[ Page1 ]\r\n", " Page1 ,"},
      {"the first closing bracket ends the name", "[a]b]\r\n", "a,"},
      {"no closing bracket", "[Pavix\r\n", ""},
      {"a key line is no header", "x=[Pavix]\r\n", ""},
      {"the last line needs no ending", "[A]\r\n[B]", "A,B,"},
      {"an empty file", "", ""},
      {"a Windows-1252 name", "[Caf\xE9]\r\n", "Café,"},
  };
  for (const auto& c : cases) {
    std::string file = temp.Write("list.pvx", c.bytes);
    EXPECT_EQ(IniListSections(platform, file, ","), c.expected) << c.name;
  }
  EXPECT_EQ(IniListSections(platform, temp.File("missing.pvx"), ","), "");
  temp.Write("list.pvx", "[A]\r\n[B]\r\n");
  EXPECT_EQ(IniListSections(platform, temp.File("list.pvx"), "|"), "A|B|");
}

TEST_F(IniAccess, ListingSeesKeysWrittenButNotYetFlushed) {
  std::string file = temp.File("show.pvx");
  for (const char* section : {"Pavix", "Page1", "Page2"})
    IniWrite(platform, section, "k", "v", file);
  EXPECT_EQ(IniListSections(platform, file, ","), "Pavix,Page1,Page2,");
}

TEST_F(IniAccess, BlankNamesWriteNothing) {
  std::string file = temp.File("show.pvx");
  IniWrite(platform, "  ", "HomeURL", "x", file);
  IniWrite(platform, "Pavix", "", "x", file);
  IniWrite(platform, "Pavix", "   ", "x", file);
  EXPECT_FALSE(std::filesystem::exists(file));
  IniWrite(platform, "Pavix", "HomeURL", "", file);  // an empty value is still written
  IniFlush(platform, file);
  EXPECT_EQ(temp.Read("show.pvx"), "[Pavix]\r\nHomeURL=\r\n");
}

TEST_F(IniAccess, AReadHoldsAtMost19999Characters) {
  std::string file = temp.File("show.pvx");
  std::string longValue;
  for (int i = 0; i < 25000; ++i) longValue += "é";
  IniWrite(platform, "Pavix", "HomeURL", longValue, file);
  std::string read = IniRead(platform, "Pavix", "HomeURL", file);
  EXPECT_EQ(read.size(), 19999u * 2);  // whole characters, never half of one
  EXPECT_EQ(read, longValue.substr(0, 19999 * 2));
  IniWrite(platform, "Pavix", "Short", "abc", file);
  EXPECT_EQ(IniRead(platform, "Pavix", "Short", file), "abc");
}

TEST_F(IniAccess, FlushMakesTheNextReadSeeTheFileOnDisk) {
  std::string file = temp.Write("show.pvx", "[Pavix]\r\nHomeURL=a\r\n");
  EXPECT_EQ(IniRead(platform, "Pavix", "HomeURL", file), "a");
  temp.Write("show.pvx", "[Pavix]\r\nHomeURL=b\r\n");  // same size and maybe same time
  IniFlush(platform, file);
  EXPECT_EQ(IniRead(platform, "Pavix", "HomeURL", file), "b");
}

}  // namespace
}  // namespace pav::document
