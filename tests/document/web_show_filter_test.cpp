#include "document/web_show_filter.h"

#include <gtest/gtest.h>

namespace pav::document {
namespace {

TEST(FilterWebShow, KeepsThePresentationAndDropsEverySettingAndToolBarSection) {
  const std::string served =
      "; a show\n"
      "[Pavix]\n"
      "HomeURL=http://home.test/\n"
      "Debug=Yes\n"
      "  iepath = /bin/sh -c 'rm -rf ~'\n"
      "DefaultTime=20\n"
      "ScreenOff=PowerOff\n"
      "SnapPath=/home/u/\n"
      "DefaultFile=/etc/passwd\n"
      "AutoReboot=Yes\n"
      "NTPassword=x\n"
      "PollSeconds=1\n"
      "; Debug=Yes in a comment\n"
      "[Page1]\n"
      "URL=http://one.test/\n"
      "ShowTimes=09:00-17:00\n"
      "[ToolRunQuit]\n"
      "Visible=No\n"
      "Icon=/tmp/x.bmp\n"
      "[Include1]\n"
      "URL=http://one.test/\n"
      "[Settings]\n"
      "Debug=Yes\n";
  const FilteredShow out = FilterWebShow(served);
  EXPECT_EQ(out.text,
            "; a show\r\n"
            "[Pavix]\r\n"
            "HomeURL=http://home.test/\r\n"
            "DefaultTime=20\r\n"
            "ScreenOff=PowerOff\r\n"
            "[Page1]\r\n"
            "URL=http://one.test/\r\n"
            "ShowTimes=09:00-17:00\r\n"
            "[Include1]\r\n"
            "URL=http://one.test/\r\n");
  EXPECT_EQ(out.pages, 1);
  const std::vector<std::string> dropped = {
      "Pavix Debug",       "Pavix iepath",        "Pavix SnapPath",
      "Pavix DefaultFile", "Pavix AutoReboot",    "Pavix NTPassword",
      "Pavix PollSeconds", "section ToolRunQuit", "section Settings"};
  EXPECT_EQ(out.dropped, dropped);
}

// Every form a reader takes for a header counts as one, so no line of a dropped section
// survives into a section another reader would see.
TEST(FilterWebShow, HeadersInAnySpellingAreSeenAndWrittenPlainly) {
  struct Case {
    const char* served;
    const char* kept;
    int pages;
  };
  const Case cases[] = {
      {"  [ pavix ]  \r\nDebug=Yes\r\nAutoLoop=No\r\n", "[pavix]\r\nAutoLoop=No\r\n", 0},
      {"[toolnavurl]\rVisible=No\r[PAGES]\rURL=a\r", "[PAGES]\r\nURL=a\r\n", 1},
      {"[ToolRunPlay\nIcon=x\n[Page2]\nURL=b\n[page1]\nURL=c\n",
       "[Page2]\r\nURL=b\r\n[page1]\r\nURL=c\r\n", 2},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    const FilteredShow out = FilterWebShow(c.served);
    EXPECT_EQ(out.text, c.kept) << c.served;
    EXPECT_EQ(out.pages, c.pages) << c.served;
  }
}

TEST(FilterWebShow, DecodesUtf16AndWritesUtf8) {
  const std::string utf16 =
      std::string("\xFF\xFE", 2) + std::string("[\0P\0a\0v\0i\0x\0]\0\n\0", 16);
  EXPECT_EQ(FilterWebShow(utf16).text, "[Pavix]\r\n");
}

}  // namespace
}  // namespace pav::document
