#include "document/presentation_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "document/ini.h"
#include "platform/forwarding_file_system.h"
#include "support/real_files.h"
#include "support/temp_folder.h"

namespace pav::document {

// Failures show the whole model rather than its bytes.
void PrintTo(const PageItem& page, std::ostream* os) {
  *os << "{" << page.URL << ", " << (page.UseDefaultTime ? "default" : "own") << " " << page.Time
      << "}";
}
void PrintTo(const Presentation& p, std::ostream* os) {
  *os << "\n  FilePath=" << p.FilePath << " HomeURL=" << p.HomeURL << " AutoHome=" << p.AutoHome
      << " AutoLoop=" << p.AutoLoop << " DefaultTime=" << p.DefaultTime
      << " WaitComplete=" << p.WaitComplete << " MaxTime=" << p.MaxTime
      << " AllowRestrictions=" << p.AllowRestrictions << " CurrentPage=" << p.CurrentPage
      << " Changed=" << p.Changed << " IsDefaultFile=" << p.IsDefaultFile << "\n  Pages:";
  for (const PageItem& page : p.Pages) PrintTo(page, os);
  *os << "\n  Includes:";
  for (const AddressItem& item : p.Includes) *os << " " << item.URL;
  *os << "\n  Excludes:";
  for (const AddressItem& item : p.Excludes) *os << " " << item.URL;
}

namespace {

const std::vector<std::string> kHelpPages = {"/tmp/h/Pavix/index.html", "/tmp/h/Pavix/pavorel.html",
                                             "/tmp/h/Pavix/link.html",
                                             "/tmp/h/Pavix/documentation.html"};

class PresentationFileTest : public ::testing::Test {
 protected:
  // Writes text as the file name and loads it.
  Presentation LoadText(const std::string& text, const std::string& name = "show.pvx",
                        LoadOptions options = {}) {
    return LoadFile(folder.Write(name, text), options);
  }

  Presentation LoadFile(const std::string& path, LoadOptions options = {}) {
    if (options.helpPages.empty()) options.helpPages = kHelpPages;
    Presentation p;
    p.FilePath = path;
    LoadPresentation(files.Access(), p, options);
    return p;
  }

  static std::vector<std::string> Urls(const std::vector<PageItem>& pages) {
    std::vector<std::string> urls;
    for (const PageItem& page : pages) urls.push_back(page.URL);
    return urls;
  }
  static std::vector<std::string> Urls(const std::vector<AddressItem>& items) {
    std::vector<std::string> urls;
    for (const AddressItem& item : items) urls.push_back(item.URL);
    return urls;
  }

  pav::test::TempFolder folder;
  pav::test::RealFiles files;
};

using Strings = std::vector<std::string>;

TEST_F(PresentationFileTest, SectionsAreSortedIntoListsByNamePrefixInFileOrder) {
  struct Case {
    const char* what;
    std::string text;
    Strings pages, includes, excludes;
  };
  const Case cases[] = {
      {"numbers do not order the list",
       "[Page2]\r\nURL=two\r\n[Page1]\r\nURL=one\r\n",
       {"two", "one"},
       {},
       {}},
      {"any name beginning with page, in any case",
       "[PAGES]\r\nURL=a\r\n[pageX]\r\nURL=b\r\n[Page]\r\nURL=c\r\n[Pag1]\r\nURL=d\r\n",
       {"a", "b", "c"},
       {},
       {}},
      {"include and exclude by prefix",
       "[IncludeAll]\r\nURL=i1\r\n[exclude7]\r\nURL=e1\r\n[Include]\r\nURL=i2\r\n",
       {},
       {"i1", "i2"},
       {"e1"}},
      {"a repeated section yields two entries with the first one's values",
       "[Page1]\r\nURL=first\r\n[Page1]\r\nURL=second\r\n",
       {"first", "first"},
       {},
       {}},
      {"gaps in the numbers do not matter",
       "[Page9]\r\nURL=x\r\n[Page40]\r\nURL=y\r\n",
       {"x", "y"},
       {},
       {}},
      {"a page section without URL gives an empty address", "[Page1]\r\nTime=5\r\n", {""}, {}, {}},
      {"a name with a leading blank is not a page", "[ Page1]\r\nURL=x\r\n", {}, {}, {}},
      {"a comma in a name does not split it into two",
       "[Notes,Page1]\r\nURL=x\r\n[Page2]\r\nURL=y\r\n",
       {"y"},
       {},
       {}},
      {"other sections are ignored",
       "[Pavix]\r\n[ToolRunPlay]\r\nURL=x\r\n[Pages]\r\nURL=p\r\n",
       {"p"},
       {},
       {}},
  };
  for (const Case& c : cases) {
    Presentation p = LoadText(c.text);
    EXPECT_EQ(Urls(p.Pages), c.pages) << c.what;
    EXPECT_EQ(Urls(p.Includes), c.includes) << c.what;
    EXPECT_EQ(Urls(p.Excludes), c.excludes) << c.what;
  }
}

TEST_F(PresentationFileTest, EachListStopsAtItsLimit) {
  std::string text;
  for (int i = 1; i <= kMaxListEntries + 1; ++i) {
    const std::string n = std::to_string(i);
    text += "[Page" + n + "]\r\nURL=p" + n + "\r\n[Exclude" + n + "]\r\nURL=e" + n + "\r\n";
  }
  text += "[Include1]\r\nURL=i\r\n";
  Presentation p = LoadText(text);
  ASSERT_EQ(p.Pages.size(), static_cast<std::size_t>(kMaxListEntries));
  EXPECT_EQ(p.Pages.back().URL, "p" + std::to_string(kMaxListEntries));
  EXPECT_EQ(p.Excludes.size(), static_cast<std::size_t>(kMaxListEntries));
  EXPECT_EQ(Urls(p.Includes), Strings{"i"});  // a full list does not stop the others
}

TEST_F(PresentationFileTest, OptionsReadWithTheirConversionsAndDefaults) {
  struct Case {
    const char* what;
    std::string pavix;  // the lines of the Pavix section
    std::string homeUrl;
    bool autoHome, autoLoop;
    std::int32_t defaultTime;
    bool waitComplete;
    std::int32_t maxTime;
    bool allowRestrictions;
    std::int32_t currentPage;
  };
  const Case cases[] = {
      {"nothing set", "", "about:blank", false, true, 10, true, 77, true, 1},
      {"every key set",
       "HomeURL=  http://h/  \r\nAutoHome=yes\r\nAutoLoop=No\r\nDefaultTime= 25 "
       "\r\nWaitComplete=off\r\n"
       "MaxTime=30\r\nAllowRestrictions=0\r\nFirstPage=3\r\n",
       "http://h/", true, false, 25, false, 30, false, 3},
      {"values that do not convert read as the defaults",
       "HomeURL=   "
       "\r\nAutoHome=maybe\r\nAutoLoop=Y\r\nDefaultTime=abc\r\nWaitComplete=2\r\nMaxTime=x\r\n"
       "AllowRestrictions=\r\nFirstPage=one\r\n",
       "about:blank", false, true, 10, true, 77, true, 1},
      {"FirstPage goes in unchanged, zero", "FirstPage=0\r\n", "about:blank", false, true, 10, true,
       77, true, 0},
      {"FirstPage goes in unchanged, negative", "FirstPage=-4\r\n", "about:blank", false, true, 10,
       true, 77, true, -4},
      {"FirstPage beyond the pages", "FirstPage=999\r\n", "about:blank", false, true, 10, true, 77,
       true, 999},
      {"hexadecimal and rounded numbers", "DefaultTime=&h1E\r\nMaxTime=2.5\r\n", "about:blank",
       false, true, 30, true, 2, true, 1},
  };
  LoadOptions options;
  options.screenSaveTimeOut = 77;
  for (const Case& c : cases) {
    Presentation p = LoadText(";head\r\n[Pavix]\r\n" + c.pavix, "show.pvx", options);
    EXPECT_EQ(p.HomeURL, c.homeUrl) << c.what;
    EXPECT_EQ(p.AutoHome, c.autoHome) << c.what;
    EXPECT_EQ(p.AutoLoop, c.autoLoop) << c.what;
    EXPECT_EQ(p.DefaultTime, c.defaultTime) << c.what;
    EXPECT_EQ(p.WaitComplete, c.waitComplete) << c.what;
    EXPECT_EQ(p.MaxTime, c.maxTime) << c.what;
    EXPECT_EQ(p.AllowRestrictions, c.allowRestrictions) << c.what;
    EXPECT_EQ(p.CurrentPage, c.currentPage) << c.what;
  }
}

TEST_F(PresentationFileTest, PageTimesFollowTheSnapshotOptionAndThePageKeys) {
  struct Case {
    const char* what;
    bool snap;
    std::string page;  // the lines of the Page1 section after URL
    std::int32_t defaultTime;
    bool useDefaultTime;
    std::int32_t time;
  };
  const Case cases[] = {
      {"no keys: the default time", false, "", 20, true, 20},
      {"no keys, snapshots on: one second", true, "", 1, true, 1},
      {"own time, snapshots on: the page keeps it", true, "Time=7\r\n", 1, true, 7},
      {"Time without DefaultTime still uses the default flag", false, "Time=7\r\n", 20, true, 7},
      {"DefaultTime=No without Time", false, "DefaultTime=No\r\n", 20, false, 20},
      {"DefaultTime=False with Time", false, "DefaultTime=False\r\nTime=45\r\n", 20, false, 45},
      {"a Time that does not convert", false, "DefaultTime=False\r\nTime=soon\r\n", 20, false, 20},
  };
  for (const Case& c : cases) {
    LoadOptions options;
    options.snap = c.snap;
    Presentation p =
        LoadText("[Pavix]\r\nDefaultTime=20\r\n[Page1]\r\nURL=u\r\n" + c.page, "show.pvx", options);
    ASSERT_EQ(p.Pages.size(), 1u) << c.what;
    EXPECT_EQ(p.DefaultTime, c.defaultTime) << c.what;
    EXPECT_EQ(p.Pages[0].UseDefaultTime, c.useDefaultTime) << c.what;
    EXPECT_EQ(p.Pages[0].Time, c.time) << c.what;
  }
}

TEST_F(PresentationFileTest, TheDefaultFileIsRecognisedWithoutRegardToCase) {
  const std::string path = folder.Write("Pavix.PVX", "[Pavix]\r\n");
  struct Case {
    std::string defaultPath;
    bool isDefault;
  };
  const Case cases[] = {{path, true},
                        {folder.File("pavix.pvx"), true},
                        {folder.File("PAVIX.pvx"), true},
                        {folder.File("other.pvx"), false},
                        {"", false}};
  for (const Case& c : cases) {
    LoadOptions options;
    options.defaultPresentationPath = c.defaultPath;
    EXPECT_EQ(LoadFile(path, options).IsDefaultFile, c.isDefault) << c.defaultPath;
  }
}

TEST_F(PresentationFileTest, LoadingCallsTheAfterLoadHookAndClearsChanged) {
  const std::string path = folder.Write("show.pvx", "[Pavix]\r\nHomeURL=h\r\n");
  Presentation p;
  p.FilePath = path;
  p.Changed = true;
  std::string homeSeenByHook;
  LoadOptions options;
  options.afterLoad = [&] { homeSeenByHook = p.HomeURL; };
  LoadPresentation(files.Access(), p, options);
  EXPECT_EQ(homeSeenByHook, "h");
  EXPECT_FALSE(p.Changed);
}

TEST_F(PresentationFileTest, AMissingFileLoadsEmptyAndIsNotCreated) {
  const std::string path = folder.File("absent.pvx");
  Presentation p = LoadFile(path);
  EXPECT_EQ(p.HomeURL, "about:blank");
  EXPECT_TRUE(p.Pages.empty());
  EXPECT_EQ(p.CurrentPage, 1);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(PresentationFileTest, HandEditedFileReadsAsTheReaderSeesIt) {
  // Blank lines, comments, other letter case and spacing around "=" all read.
  Presentation p = LoadText(
      "; my show\r\n\r\n[PAVIX]\r\n  homeurl = http://start/  \r\n\r\nautoloop=NO\r\n; pages\r\n"
      "[page1]\r\nurl=http://a/\r\n\r\n  [PAGE2]  ; second\r\nUrl=http://b/\r\ndefaulttime=no\r\n"
      "TIME=12\r\n[include1]\r\nurl=http://a/\r\n");
  EXPECT_EQ(p.HomeURL, "http://start/");
  EXPECT_FALSE(p.AutoLoop);
  EXPECT_EQ(p.Pages, (std::vector<PageItem>{{"http://a/", true, 10}, {"http://b/", false, 12}}));
  EXPECT_EQ(Urls(p.Includes), Strings{"http://a/"});
}

TEST_F(PresentationFileTest, LineFeedOnlyFileShowsOnlyItsFirstSectionAsAList) {
  // The section list ends lines at carriage returns only, so such a file is one line to it;
  // the keys themselves still read.
  Presentation p = LoadText("[Pavix]\nHomeURL=http://h/\n[Page1]\nURL=http://a/\n");
  EXPECT_EQ(p.HomeURL, "http://h/");
  EXPECT_TRUE(p.Pages.empty());

  Presentation first = LoadText("[Page1]\nURL=http://a/\n[Page2]\nURL=http://b/\n");
  EXPECT_EQ(Urls(first.Pages), Strings{"http://a/"});
}

TEST_F(PresentationFileTest, OnlyAnEmptyOrBlankPvxFileGetsTheDefaultText) {
  struct Case {
    const char* what;
    std::string name, text;
    bool writesDefault;
  };
  const Case cases[] = {
      {"empty .pvx", "x.pvx", "", true},
      {"blank .PVX", "x.PVX", "  \r\n\t\r\n\n", true},
      {"empty .txt", "x.txt", "", false},
      {"text without sections", "x.pvx", "HomeURL=http://mine/\r\nnotes\r\n", false},
      {"line-feed file with a comment first", "x.pvx", "; mine\n[Pavix]\nHomeURL=http://mine/\n",
       false},
      {"UTF-16 text", "x.pvx", std::string("\xFF\xFE[\0P\0a\0v\0i\0x\0]\0", 16), false},
  };
  const std::string defaultText =
      "[Pavix]\r\nHomeURL=" + kHelpPages[0] + "\r\n[Page1]\r\nURL=" + kHelpPages[1] +
      "\r\n[Page2]\r\nURL=" + kHelpPages[2] + "\r\n[Page3]\r\nURL=" + kHelpPages[3] + "\r\n";
  for (const Case& c : cases) {
    LoadText(c.text, c.name);
    EXPECT_EQ(folder.Read(c.name), c.writesDefault ? defaultText : c.text) << c.what;
  }
}

TEST_F(PresentationFileTest, TheLoadThatWritesTheDefaultTextSeesItsPagesOnlyNextTime) {
  Presentation first = LoadText("", "x.pvx");
  EXPECT_EQ(first.HomeURL, kHelpPages[0]);
  EXPECT_TRUE(first.Pages.empty());

  Presentation second = LoadFile(folder.File("x.pvx"));
  EXPECT_EQ(Urls(second.Pages), (Strings{kHelpPages[1], kHelpPages[2], kHelpPages[3]}));

  Presentation text = LoadText("", "x.txt");
  EXPECT_EQ(text.HomeURL, "about:blank");
  EXPECT_TRUE(text.Pages.empty());
}

// ---- saving ------------------------------------------------------------------------------

Presentation TwoPageShow() {
  Presentation p;
  p.HomeURL = "about:blank";
  p.AutoHome = false;
  p.AutoLoop = true;
  p.DefaultTime = 10;
  p.Pages = {{"C:\\Pages\\news.html", true, 10}, {"C:\\Pages\\weather.html", false, 30}};
  p.Includes = {{"C:\\Pages\\"}};
  p.Excludes = {{"C:\\Pages\\private\\"}};
  return p;
}

SaveContent SampleContent() {
  SaveContent content;
  content.webSiteAddress = "https://pavorel.example.org/";
  content.onMouseMove = 1;
  content.toolSections = {{"ToolRunPlay", {{"HelpTip", "Play"}, {"Icon", ""}, {"Visible", "Yes"}}},
                          {"ToolNavURL", {{"Visible", "Yes"}}}};
  return content;
}

TEST_F(PresentationFileTest, ASavedFileHoldsExactlyTheDocumentedLayout) {
  const std::string path = folder.File("saved.pvx");
  Presentation p = TwoPageShow();
  ASSERT_TRUE(WritePresentationFile(files.Access(), p, path, SampleContent()));
  EXPECT_EQ(folder.Read("saved.pvx"),
            ";This is a Pavorel file\r\n"
            ";To play this file as a screen saver, get the software at:\r\n"
            ";    https://pavorel.example.org/\r\n"
            "[Pavix]\r\n"
            "HomeURL=about:blank\r\n"
            "AutoHome=No\r\n"
            "AutoLoop=Yes\r\n"
            "DefaultTime=10\r\n"
            "MaxTime=300\r\n"
            "Refresh=10\r\n"
            "OnMouseMove=1\r\n"
            "[Page1]\r\n"
            "URL=C:\\Pages\\news.html\r\n"
            "[Page2]\r\n"
            "URL=C:\\Pages\\weather.html\r\n"
            "DefaultTime=False\r\n"
            "Time=30\r\n"
            "[Include1]\r\n"
            "URL=C:\\Pages\\\r\n"
            "[Exclude1]\r\n"
            "URL=C:\\Pages\\private\\\r\n"
            "[ToolRunPlay]\r\n"
            "HelpTip=Play\r\n"
            "Icon=\r\n"
            "Visible=Yes\r\n"
            "[ToolNavURL]\r\n"
            "Visible=Yes\r\n");
  EXPECT_EQ(p.FilePath, path);
}

TEST_F(PresentationFileTest, APageSavesItsTimeOnlyWhenItHasItsOwn) {
  struct Case {
    const char* what;
    bool useDefaultTime;
    std::int32_t time;
    const char* section;
  };
  const Case cases[] = {
      {"default time", true, 10, "[Page1]\r\nURL=u\r\n"},
      {"default flag with another time: the time is not kept", true, 99, "[Page1]\r\nURL=u\r\n"},
      {"own flag, same time as the default", false, 10,
       "[Page1]\r\nURL=u\r\nDefaultTime=False\r\n"},
      {"own flag and time", false, 3, "[Page1]\r\nURL=u\r\nDefaultTime=False\r\nTime=3\r\n"},
      {"negative time", false, -1, "[Page1]\r\nURL=u\r\nDefaultTime=False\r\nTime=-1\r\n"},
  };
  for (const Case& c : cases) {
    Presentation p;
    p.DefaultTime = 10;
    PageItem page;
    page.URL = "u";
    page.UseDefaultTime = c.useDefaultTime;
    page.Time = c.time;
    p.Pages = {page};
    const std::string text = PresentationFileText(p, {});
    EXPECT_NE(text.find(std::string("OnMouseMove=0\r\n") + c.section), std::string::npos)
        << c.what << "\n"
        << text;
    EXPECT_EQ(text.find("[Page1]"), text.rfind("[Page")) << c.what;
  }
}

TEST_F(PresentationFileTest, APresentationSavedAndLoadedAgainIsTheSame) {
  Presentation saved;
  saved.HomeURL = "http://home.example/start page.html";
  saved.AutoHome = true;
  saved.AutoLoop = false;
  saved.DefaultTime = 15;
  saved.Pages = {{"http://a.example/?q=1&x=y", true, 15},
                 {"/home/u/pages/b.html", false, 15},
                 {"C:\\Pages\\c.html", false, 60},
                 {"http://d.example/caf\xC3\xA9", false, 0}};
  saved.Includes = {{"http://a.example/"}, {"/home/u/"}};
  saved.Excludes = {{"http://a.example/private"}};
  saved.Changed = true;
  const std::string path = folder.File("round.pvx");
  ASSERT_TRUE(WritePresentationFile(files.Access(), saved, path, SampleContent()));
  EXPECT_FALSE(saved.Changed);

  // Everything a save writes comes back; the rest reads as its defaults on both sides.
  EXPECT_EQ(LoadFile(path), saved);
}

TEST_F(PresentationFileTest, FlagsSavedOnlyAwayFromTheirDefaultKeepTheirValueThroughASave) {
  struct Case {
    std::string key;
    bool Presentation::*flag;
    std::string line;
    bool value;
  };
  const bool defaultRestrict = false, defaultIntro = true;
  for (const Case& c : {
           Case{"RestrictAllRequests", &Presentation::RestrictAllRequests, "", defaultRestrict},
           Case{"RestrictAllRequests", &Presentation::RestrictAllRequests,
                "RestrictAllRequests=Yes\r\n", true},
           Case{"RestrictAllRequests", &Presentation::RestrictAllRequests,
                "RestrictAllRequests= true \r\n", true},
           Case{"RestrictAllRequests", &Presentation::RestrictAllRequests,
                "RestrictAllRequests=maybe\r\n", false},
           Case{"ShowIntro", &Presentation::ShowIntro, "", defaultIntro},
           Case{"ShowIntro", &Presentation::ShowIntro, "ShowIntro=No\r\n", false},
           Case{"ShowIntro", &Presentation::ShowIntro, "ShowIntro= False \r\n", false},
           Case{"ShowIntro", &Presentation::ShowIntro, "ShowIntro=Yes\r\n", true},
           Case{"ShowIntro", &Presentation::ShowIntro, "ShowIntro=maybe\r\n", true},
       }) {
    Presentation p = LoadText("[Pavix]\r\n" + c.line);
    EXPECT_EQ(p.*c.flag, c.value) << c.line;
    const std::string path = folder.File("saved.pvx");
    ASSERT_TRUE(WritePresentationFile(files.Access(), p, path, {}));
    const bool isDefault =
        c.value == (c.flag == &Presentation::ShowIntro ? defaultIntro : defaultRestrict);
    EXPECT_EQ(folder.Read("saved.pvx").find(c.key) != std::string::npos, !isDefault)
        << "a show that keeps the default is saved as before: " << c.line;
    EXPECT_EQ(LoadFile(path).*c.flag, c.value) << c.line;
  }
}

// Showing times are the page's own keys, written after its time and only when set, a value
// that does not read included (it is the user's text); the screen-off mode only away from
// its default.
TEST_F(PresentationFileTest, SchedulesAndTheScreenOffModeSurviveASaveAsWritten) {
  Presentation p = LoadText(
      "[Pavix]\r\nScreenOff=poweroff\r\n[Page1]\r\nURL=http://a/\r\nshowtimes = 22:00-06:00 \r\n"
      "Note=kept\r\nShowDays=Mon-Fri\r\nShowDates=not a date\r\n[Page2]\r\nURL=http://b/\r\n");
  EXPECT_EQ(p.ScreenOff, ScreenOffMode::PowerOff);
  ASSERT_EQ(p.Pages.size(), 2u);
  EXPECT_EQ(p.Pages[0].Schedule, (PageSchedule{"Mon-Fri", "22:00-06:00", "not a date"}));
  EXPECT_EQ(p.Pages[0].Other, (OtherKeys{{"Note", "kept"}}));
  EXPECT_TRUE(p.Pages[1].Schedule.Empty());
  const std::string path = folder.File("saved.pvx");
  ASSERT_TRUE(WritePresentationFile(files.Access(), p, path, {}));
  const std::string saved = folder.Read("saved.pvx");
  EXPECT_NE(saved.find("ScreenOff=PowerOff\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("[Page1]\r\nURL=http://a/\r\nShowDays=Mon-Fri\r\nShowTimes=22:00-06:00\r\n"
                       "ShowDates=not a date\r\nNote=kept\r\n[Page2]\r\nURL=http://b/\r\n"),
            std::string::npos)
      << saved;
  EXPECT_EQ(LoadFile(path), p);

  p.ScreenOff = ScreenOffMode::Black;
  ASSERT_TRUE(WritePresentationFile(files.Access(), p, path, {}));
  EXPECT_EQ(folder.Read("saved.pvx").find("ScreenOff"), std::string::npos);
}

// Keys that a save does not write itself survive it: the options' keys in the options
// section, an entry's keys with that entry (also when the entries are reordered), other
// sections whole; a removed entry's keys go with it.
TEST_F(PresentationFileTest, KeysThatASaveDoesNotWriteSurviveItWithTheirEntries) {
  const std::string path = folder.File("show.pvx");
  Presentation p = LoadText(
      "[Pavix]\r\nWaitComplete=No\r\nMaxTime=30\r\nAllowRestrictions=No\r\nFirstPage=2\r\n"
      "Future=on\r\nRefresh=0\r\nPlayOffline=Yes\r\n"
      "[Page1]\r\nURL=a\r\nDefaultTime=No\r\nZoom=150\r\n"
      "[Page2]\r\nURL=b\r\nColour=red\r\nZoom=80\r\n"
      "[Page3]\r\nURL=c\r\nGone=yes\r\n"
      "[Include1]\r\nURL=http://x/\r\nNote=kept\r\n"
      "[Notes]\r\nText=mine\r\n[   ]\r\nBlank=named\r\n");
  EXPECT_EQ(p.MaxTime, 30);
  EXPECT_EQ(p.Refresh, 0);
  EXPECT_TRUE(p.PlayOffline);
  std::swap(p.Pages[0], p.Pages[1]);
  p.Pages.pop_back();
  ASSERT_TRUE(WritePresentationFile(files.Access(), p, path, {}));
  const std::string text = folder.Read("show.pvx");
  EXPECT_NE(text.find("MaxTime=30\r\nRefresh=0\r\nOnMouseMove=0\r\nWaitComplete=No\r\n"
                      "AllowRestrictions=No\r\nFirstPage=2\r\nFuture=on\r\nPlayOffline=Yes\r\n"
                      "[Page1]\r\nURL=b\r\nColour=red\r\nZoom=80\r\n"
                      "[Page2]\r\nURL=a\r\nDefaultTime=False\r\nZoom=150\r\n"
                      "[Include1]\r\nURL=http://x/\r\nNote=kept\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("[Notes]\r\nText=mine\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[ ]\r\nBlank=named\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Gone"), std::string::npos) << text;
  EXPECT_EQ(text.find("\r\nTime="), std::string::npos);

  Presentation again = LoadFile(path);
  EXPECT_FALSE(again.WaitComplete);
  EXPECT_EQ(again.MaxTime, 30);
  EXPECT_EQ(again.CurrentPage, 2);
  EXPECT_EQ(again.Pages[1].Other, (OtherKeys{{"Zoom", "150"}}));
  // Saved twice, the file stays the same: nothing is doubled.
  ASSERT_TRUE(WritePresentationFile(files.Access(), again, path, {}));
  EXPECT_EQ(folder.Read("show.pvx"), text);
}

TEST_F(PresentationFileTest, WithSnapshotsOnAnOwnDefaultTimeIsSavedAsOne) {
  LoadOptions options;
  options.snap = true;
  Presentation p = LoadText("[Pavix]\r\nDefaultTime=20\r\n", "show.pvx", options);
  const std::string text = PresentationFileText(p, {});
  EXPECT_NE(text.find("\r\nDefaultTime=1\r\n"), std::string::npos);
}

TEST_F(PresentationFileTest, SavingOverAReadOnlyFileLeavesAWritableNewFile) {
  namespace fs = std::filesystem;
  const std::string path = folder.Write("locked.pvx", "[Pavix]\r\nHomeURL=old\r\n");
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Presentation p = TwoPageShow();
  ASSERT_TRUE(WritePresentationFile(files.Access(), p, path, SampleContent()));
  EXPECT_EQ(folder.Read("locked.pvx"), PresentationFileText(p, SampleContent()));
  EXPECT_NE(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST_F(PresentationFileTest, ASaveIsSeenByTheNextReadWithoutAFlush) {
  const std::string path = folder.File("show.pvx");
  Presentation p = LoadText("[Pavix]\r\nHomeURL=old\r\n");
  p.HomeURL = "new";
  ASSERT_TRUE(WritePresentationFile(files.Access(), p, path, {}));
  EXPECT_EQ(IniRead(files.platform, "Pavix", "HomeURL", path), "new");
}

// A disk that has filled up: reading and deleting work, every write fails.
class FullDisk : public platform::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  bool WriteFile(const std::string&, const Bytes&) override { return false; }
  bool ReplaceFileAtomically(const std::string&, const Bytes&) override { return false; }
  bool AppendFile(const std::string&, const Bytes&) override { return false; }
  bool CreateDirectory(const std::string&) override { return false; }
};

TEST_F(PresentationFileTest, AFailedSaveLeavesTheOldFileAndTheModelAsTheyWere) {
  const std::string oldText = ";mine\r\n[Pavix]\r\nHomeURL=http://old/\r\n[Page1]\r\nURL=a\r\n";
  const std::string oldPath = folder.Write("old.pvx", oldText);
  FullDisk fullDisk(files.files);
  files.platform.files = &fullDisk;

  for (const std::string& target : {oldPath, folder.File("new.pvx")}) {
    Presentation p = TwoPageShow();
    p.FilePath = oldPath;
    p.Changed = true;
    EXPECT_FALSE(WritePresentationFile(files.Access(), p, target, SampleContent())) << target;
    EXPECT_EQ(p.FilePath, oldPath) << target;
    EXPECT_TRUE(p.Changed) << target;
  }
  EXPECT_EQ(folder.Read("old.pvx"), oldText);
  EXPECT_FALSE(std::filesystem::exists(folder.File("new.pvx")));
  EXPECT_EQ(IniRead(files.platform, "Pavix", "HomeURL", oldPath), "http://old/");
}

TEST_F(PresentationFileTest, WriteTextLinesEndsEveryLineAndReportsFailure) {
  const std::string path =
      folder.Write("lines.txt", "a much longer text that was there before\r\n");
  EXPECT_EQ(WriteTextLines(files.Access(), path, {"[A]", "", "k=v"}), 0);
  EXPECT_EQ(folder.Read("lines.txt"), "[A]\r\n\r\nk=v\r\n");
  EXPECT_EQ(IniRead(files.platform, "A", "k", path), "v");

  EXPECT_EQ(WriteTextLines(files.Access(), path, {}), 0);
  EXPECT_EQ(folder.Read("lines.txt"), "");

  EXPECT_EQ(WriteTextLines(files.Access(), folder.File("no-such-folder/lines.txt"), {"x"}), 1);
}

TEST_F(PresentationFileTest, TheDefaultTextIsTheFourHelpPages) {
  EXPECT_EQ(DefaultPresentationLines({"i", "p", "l", "d"}),
            (Strings{"[Pavix]", "HomeURL=i", "[Page1]", "URL=p", "[Page2]", "URL=l", "[Page3]",
                     "URL=d"}));
  const std::string path = folder.File("Pavix.PVX");
  WriteDefaultPresentation(files.Access(), path, kHelpPages);
  Presentation p = LoadFile(path);
  EXPECT_EQ(p.HomeURL, kHelpPages[0]);
  EXPECT_EQ(p.Pages,
            (std::vector<PageItem>{
                {kHelpPages[1], true, 10}, {kHelpPages[2], true, 10}, {kHelpPages[3], true, 10}}));
}

TEST_F(PresentationFileTest, ResetKeepsPathMaxTimeRestrictionsAndDefaultFlag) {
  Presentation p = LoadText(
      "[Pavix]\r\nHomeURL=h\r\nAutoHome=Yes\r\nAutoLoop=No\r\nDefaultTime=5\r\nWaitComplete=No\r\n"
      "MaxTime=30\r\nAllowRestrictions=No\r\nFirstPage=4\r\n[Page1]\r\nURL=u\r\n[Include1]\r\nURL="
      "i\r\n"
      "[Exclude1]\r\nURL=e\r\n");
  p.IsDefaultFile = true;
  p.Changed = true;
  const std::string path = p.FilePath;
  ResetPresentationFields(p);
  Presentation expected;
  expected.FilePath = path;
  expected.HomeURL = "";
  expected.MaxTime = 30;
  expected.AllowRestrictions = false;
  expected.IsDefaultFile = true;
  EXPECT_EQ(p, expected);
}

}  // namespace
}  // namespace pav::document
