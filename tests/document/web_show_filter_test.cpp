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
      {"[toolnavurl]\rVisible=No\r[PAGES]\rURL=http://a/\r", "[PAGES]\r\nURL=http://a/\r\n", 1},
      {"[ToolRunPlay\nIcon=x\n[Page2]\nURL=http://b/\n[page1]\nURL=http://c/\n",
       "[Page2]\r\nURL=http://b/\r\n[page1]\r\nURL=http://c/\r\n", 2},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    const FilteredShow out = FilterWebShow(c.served);
    EXPECT_EQ(out.text, c.kept) << c.served;
    EXPECT_EQ(out.pages, c.pages) << c.served;
  }
}

// A show from the web may not make the kiosk open this machine's files: a page whose
// address is not a web address goes whole (its other keys with it), and so does a local
// home address. A bare or relative name is refused as well, since what it opens is the
// engine's guess.
TEST(FilterWebShow, PagesAndHomeThatWouldOpenLocalFilesAreDropped) {
  struct Case {
    const char* address;
    bool kept;
  };
  const Case cases[] = {
      {"http://one.test/", true},
      {"HTTPS://one.test/a?b", true},
      {"  https://one.test/  ", true},
      {"about:blank", true},
      {"About:Blank", true},
      {"", true},
      {"file:///etc/passwd", false},
      {"FILE:///etc/passwd", false},
      {" file:/etc/passwd", false},
      {"file://localhost/etc/passwd", false},
      {"/etc/passwd", false},
      {"~/notes.html", false},
      {"pages/a.html", false},
      {"./a.html", false},
      {"../../etc/passwd", false},
      {"one.test", false},
      {"C:\\pages\\a.html", false},
      {"\\\\server\\share\\a.html", false},
      {"about:gpu", false},
      {"chrome://settings", false},
      {"view-source:file:///etc/passwd", false},
      {"data:text/html,<p>x</p>", false},
      {"javascript:alert(1)", false},
      {"ftp://one.test/a", false},
      {"qrc:/intro.html", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WebShowMayOpen(c.address), c.kept) << c.address;
    const std::string address = c.address;
    const FilteredShow page =
        FilterWebShow("[Page1]\nURL=http://first.test/\n[Page2]\nTime=5\nurl = " + address +
                      "\n[Page3]\nURL=http://last.test/\n");
    EXPECT_EQ(page.pages, c.kept ? 3 : 2) << c.address;
    EXPECT_EQ(page.text.find("Time=5") != std::string::npos, c.kept) << c.address;
    EXPECT_NE(page.text.find("[Page3]\r\nURL=http://last.test/\r\n"), std::string::npos);
    ASSERT_EQ(page.dropped.size(), c.kept ? 0u : 1u) << c.address;
    if (!c.kept) {
      EXPECT_EQ(page.dropped[0].rfind("page Page2 ", 0), 0u) << page.dropped[0];
    }
    const FilteredShow home = FilterWebShow("[Pavix]\nHomeURL=" + address + "\nAutoHome=Yes\n");
    EXPECT_EQ(home.text.find("HomeURL") != std::string::npos, c.kept) << c.address;
    EXPECT_NE(home.text.find("AutoHome=Yes"), std::string::npos);
  }
}

// Whichever of two URL lines a reader takes, it is not a local one.
TEST(FilterWebShow, APageWithAnyLocalAddressLineGoesAndIsNamedInTheLog) {
  const FilteredShow out = FilterWebShow(
      "[Page1]\nURL=http://one.test/\nURL=file:///etc/shadow\n[Page2]\nURL=http://two.test/\n");
  EXPECT_EQ(out.text, "[Page2]\r\nURL=http://two.test/\r\n");
  EXPECT_EQ(out.pages, 1);
  EXPECT_EQ(out.dropped, std::vector<std::string>{"page Page1 file:///etc/shadow"});
  // Only local pages: the show has none, and the fetch refuses it.
  EXPECT_EQ(FilterWebShow("[Page1]\nURL=/srv/a.html\n").pages, 0);
}

TEST(FilterWebShow, DecodesUtf16AndWritesUtf8) {
  const std::string utf16 =
      std::string("\xFF\xFE", 2) + std::string("[\0P\0a\0v\0i\0x\0]\0\n\0", 16);
  EXPECT_EQ(FilterWebShow(utf16).text, "[Pavix]\r\n");
}

}  // namespace
}  // namespace pav::document
