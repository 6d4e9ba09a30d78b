// The editing verbs of pavorel-tool pvx: each case runs one verb on the same file and
// checks the whole file it leaves, so a lost key, section or order shows.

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
using Lines = std::vector<std::string>;

std::string CrLf(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A file as the program's writer leaves it: comments, options, then the given sections;
// the kept "Pavix" keys follow the writer's own, and the tool bar section comes last.
std::string Saved(const Lines& options, const Lines& kept, const Lines& sections) {
  Lines lines = {";This is a Pavorel file",
                 ";To play this file as a screen saver, get the software at:",
                 ";    https://pavorel.example.org/", "[Pavix]"};
  lines.insert(lines.end(), options.begin(), options.end());
  lines.push_back("OnMouseMove=1");
  lines.insert(lines.end(), kept.begin(), kept.end());
  lines.insert(lines.end(), sections.begin(), sections.end());
  lines.insert(lines.end(), {"[ToolRunPlay]", "Visible=No", "HelpTip=Play"});
  return CrLf(lines);
}

const Lines kOptions = {"HomeURL=http://home/", "AutoHome=No", "AutoLoop=Yes",
                        "DefaultTime=10",       "MaxTime=300", "Refresh=10"};
const Lines kKept = {"WaitComplete=No", "FirstPage=2", "Snap=Yes"};
const Lines kPageA = {"[Page1]", "URL=http://a/"};
const Lines kLists = {"[Include1]", "URL=http://in/", "[Exclude1]", "URL=http://out/"};

Lines Join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The file every case starts from: two pages (the second with its own time), one include,
// one exclude, "Pavix" keys the writer does not write itself, and a tool bar section.
std::string Start() {
  return CrLf({"[Pavix]", "HomeURL=http://home/", "WaitComplete=No", "OnMouseMove=1", "FirstPage=2",
               "Snap=Yes", "[Page1]", "URL=http://a/", "[Page2]", "URL=http://b/",
               "DefaultTime=False", "Time=30", "[Include1]", "URL=http://in/", "[Exclude1]",
               "URL=http://out/", "[ToolRunPlay]", "Visible=No", "HelpTip=Play"});
}

const Lines kPageBOwnTime = {"[Page2]", "URL=http://b/", "DefaultTime=False", "Time=30"};

class PvxEditTest : public ::testing::Test {
 protected:
  TempFolder folder;
  std::string file = folder.Write("show.pvx", Start());
};

TEST_F(PvxEditTest, EachVerbLeavesTheFileTheProgramWouldSave) {
  struct Case {
    const char* name;
    Args args;  // after "pvx VERB FILE"
    std::string expected;
  };
  const Case cases[] = {
      {"add-page",
       {"add-page", "http://c/"},
       Saved(kOptions, kKept, Join({kPageA, kPageBOwnTime, {"[Page3]", "URL=http://c/"}, kLists}))},
      {"add-page with its own time, first",
       {"add-page", "http://c/", "--time", "5", "--at", "1"},
       Saved(kOptions, kKept,
             Join({{"[Page1]", "URL=http://c/", "DefaultTime=False", "Time=5"},
                   {"[Page2]", "URL=http://a/"},
                   {"[Page3]", "URL=http://b/", "DefaultTime=False", "Time=30"},
                   kLists}))},
      {"set-page address",
       {"set-page", "1", "--url", "http://z/"},
       Saved(kOptions, kKept, Join({{"[Page1]", "URL=http://z/"}, kPageBOwnTime, kLists}))},
      {"set-page back to the default time",
       {"set-page", "2", "--default-time"},
       Saved(kOptions, kKept, Join({kPageA, {"[Page2]", "URL=http://b/"}, kLists}))},
      {"remove-page",
       {"remove-page", "1"},
       Saved(kOptions, kKept,
             Join({{"[Page1]", "URL=http://b/", "DefaultTime=False", "Time=30"}, kLists}))},
      {"move-page",
       {"move-page", "2", "1"},
       Saved(kOptions, kKept,
             Join({{"[Page1]", "URL=http://b/", "DefaultTime=False", "Time=30"},
                   {"[Page2]", "URL=http://a/"},
                   kLists}))},
      {"include add",
       {"include", "add", "http://in2/"},
       Saved(kOptions, kKept,
             Join({kPageA,
                   kPageBOwnTime,
                   {"[Include1]", "URL=http://in/", "[Include2]", "URL=http://in2/", "[Exclude1]",
                    "URL=http://out/"}}))},
      {"include remove",
       {"include", "remove", "1"},
       Saved(kOptions, kKept, Join({kPageA, kPageBOwnTime, {"[Exclude1]", "URL=http://out/"}}))},
      {"exclude add",
       {"exclude", "add", "http://out2/"},
       Saved(kOptions, kKept,
             Join({kPageA, kPageBOwnTime, kLists, {"[Exclude2]", "URL=http://out2/"}}))},
      {"exclude remove",
       {"exclude", "remove", "1"},
       Saved(kOptions, kKept, Join({kPageA, kPageBOwnTime, {"[Include1]", "URL=http://in/"}}))},
      {"set a key of the model",
       {"set", "DefaultTime", "30"},
       // Page 2's own time now equals the default, so the writer leaves it out.
       Saved({"HomeURL=http://home/", "AutoHome=No", "AutoLoop=Yes", "DefaultTime=30",
              "MaxTime=300", "Refresh=10"},
             kKept, Join({kPageA, {"[Page2]", "URL=http://b/", "DefaultTime=False"}, kLists}))},
      {"set a kept key",
       {"set", "waitcomplete", "yes"},
       Saved(kOptions, {"WaitComplete=Yes", "FirstPage=2", "Snap=Yes"},
             Join({kPageA, kPageBOwnTime, kLists}))},
      {"add-page with showing times",
       {"add-page", "http://c/", "--days", "Sat,Sun", "--times", "22:00-02:00"},
       Saved(kOptions, kKept,
             Join({kPageA,
                   kPageBOwnTime,
                   {"[Page3]", "URL=http://c/", "ShowDays=Sat,Sun", "ShowTimes=22:00-02:00"},
                   kLists}))},
      {"set-page showing times",
       {"set-page", "2", "--dates", "2026-12-01/2026-12-24"},
       Saved(kOptions, kKept,
             Join({kPageA,
                   {"[Page2]", "URL=http://b/", "DefaultTime=False", "Time=30",
                    "ShowDates=2026-12-01/2026-12-24"},
                   kLists}))},
      {"set the screen-off mode",
       {"set", "ScreenOff", "poweroff"},
       Saved(kOptions, {"ScreenOff=PowerOff", "WaitComplete=No", "FirstPage=2", "Snap=Yes"},
             Join({kPageA, kPageBOwnTime, kLists}))},
      {"set a model key the writer writes only when set",
       {"set", "ShowIntro", "no"},
       // Written once, by the writer, after its own keys.
       Saved(kOptions, {"ShowIntro=No", "WaitComplete=No", "FirstPage=2", "Snap=Yes"},
             Join({kPageA, kPageBOwnTime, kLists}))},
      {"set a key the file lacks",
       {"set", "MaxTime", "60"},
       // The writer writes MaxTime itself, so the new value stands in its place.
       Saved({"HomeURL=http://home/", "AutoHome=No", "AutoLoop=Yes", "DefaultTime=10", "MaxTime=60",
              "Refresh=10"},
             kKept, Join({kPageA, kPageBOwnTime, kLists}))},
  };
  for (const Case& c : cases) {
    folder.Write("show.pvx", Start());
    Args args{"pvx"};
    // The file comes right after the verb's word or words.
    std::size_t verbWords = (c.args[0] == "include" || c.args[0] == "exclude") ? 2 : 1;
    args.insert(args.end(), c.args.begin(), c.args.begin() + verbWords);
    args.push_back(file);
    args.insert(args.end(), c.args.begin() + verbWords, c.args.end());
    ToolResult r = RunTool(args);
    EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(folder.Read("show.pvx"), c.expected) << c.name;
  }
}

TEST_F(PvxEditTest, NewWritesAnEmptyPresentationThatTheOtherVerbsBuildOn) {
  const std::string made = folder.File("made.pvx");
  ASSERT_EQ(RunTool({"pvx", "new", made, "--home", "http://home/"}).exitCode, 0);
  ASSERT_EQ(RunTool({"pvx", "add-page", made, "http://a/"}).exitCode, 0);
  EXPECT_EQ(
      folder.Read("made.pvx"),
      CrLf({";This is a Pavorel file", ";To play this file as a screen saver, get the software at:",
            ";    https://pavorel.example.org/", "[Pavix]", "HomeURL=http://home/", "AutoHome=No",
            "AutoLoop=Yes", "DefaultTime=10", "MaxTime=300", "Refresh=10", "OnMouseMove=0",
            "[Page1]", "URL=http://a/"}));
  ToolResult shown = RunTool({"pvx", "show", made, "--store", folder.File("none.db")});
  EXPECT_NE(shown.out.find("\nPage1 Time=10 DefaultTime=Yes URL=http://a/\n"), std::string::npos)
      << shown.out;
  EXPECT_FALSE(std::filesystem::exists(folder.File("none.db")));
}

TEST_F(PvxEditTest, FixLineEndsMakesEverySectionReadable) {
  const std::string lf =
      folder.Write("lf.pvx", "[Pavix]\nHomeURL=http://h/\n[Page1]\nURL=http://a/\n");
  // Rewriting such a file would lose every section the reader does not see.
  ExpectToolFailure({"pvx", "add-page", lf, "http://b/"}, 1,
                    "pavorel-tool pvx: " + lf +
                        " has lines ended by line feeds alone; run 'pavorel-tool pvx "
                        "fix-line-ends " +
                        lf + "' first");
  ASSERT_EQ(RunTool({"pvx", "fix-line-ends", lf}).exitCode, 0);
  EXPECT_EQ(folder.Read("lf.pvx"), "[Pavix]\r\nHomeURL=http://h/\r\n[Page1]\r\nURL=http://a/\r\n");
  ToolResult shown = RunTool({"pvx", "show", lf, "--store", folder.File("none.db")});
  EXPECT_NE(shown.out.find("\nPages=1\n"), std::string::npos) << shown.out;
  EXPECT_EQ(shown.err, "");
}

TEST_F(PvxEditTest, BadArgumentsFailWithOneLineAndLeaveTheFileAsItWas) {
  const std::string pvx = "pavorel-tool pvx: ";
  const std::string missing = folder.File("missing.pvx");
  const std::string readOnly = folder.Write("ro.pvx", Start());
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
  struct Case {
    Args args;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {{"pvx", "add-page", file},
       2,
       pvx + "add-page: expected FILE URL (usage: pvx add-page FILE URL [--time SECONDS] [--at N] "
             "[--days D] [--times T] [--dates R])"},
      {{"pvx", "add-page", file, "http://c/", "--time"},
       2,
       pvx + "add-page: --time needs a value (usage: pvx add-page FILE URL [--time SECONDS] [--at "
             "N] [--days D] [--times T] [--dates R])"},
      {{"pvx", "add-page", file, "http://c/", "--colour", "red"},
       2,
       pvx + "add-page: unknown option '--colour' (usage: pvx add-page FILE URL [--time SECONDS] "
             "[--at N] [--days D] [--times T] [--dates R])"},
      {{"pvx", "add-page", file, "http://c/", "--time", "0"},
       2,
       pvx + "add-page: --time '0' is not a number of seconds"},
      {{"pvx", "add-page", file, "http://c/", "--at", "4"},
       2,
       pvx + "add-page: --at '4' is not a number from 1 to 3"},
      {{"pvx", "add-page", file, " "}, 2, pvx + "add-page: the address must not be empty"},
      {{"pvx", "add-page", file, "http://c/\nx"},
       2,
       pvx + "add-page: the address must be one line of UTF-8 text"},
      {{"pvx", "set-page", file, "1"},
       2,
       pvx + "set-page: give --url, --time, --default-time, --days, --times or --dates"},
      {{"pvx", "set-page", file, "1", "--times", "8-17"},
       2,
       pvx + "set-page: --times: '8-17' is not a range of times of day (HH:MM-HH:MM)"},
      {{"pvx", "set-page", file, "1", "--time", "5", "--default-time"},
       2,
       pvx + "set-page: give one of --time and --default-time"},
      {{"pvx", "remove-page", file, "3"},
       2,
       pvx + "remove-page: page '3' is not a number from 1 to 2"},
      {{"pvx", "remove-page", file, "x"},
       2,
       pvx + "remove-page: page 'x' is not a number from 1 to 2"},
      {{"pvx", "move-page", file, "1", "0"},
       2,
       pvx + "move-page: page '0' is not a number from 1 to 2"},
      {{"pvx", "include", file, "http://x/"},
       2,
       pvx + "include needs add or remove (usage: pvx include add|remove FILE URL|N)"},
      {{"pvx", "exclude", "remove", file, "2"},
       2,
       pvx + "exclude remove: entry '2' is not a number from 1 to 1"},
      {{"pvx", "set", file, "Colour", "red"},
       2,
       pvx + "set: unknown key 'Colour' (HomeURL, AutoHome, AutoLoop, DefaultTime, MaxTime, "
             "Refresh, RestrictAllRequests, ShowIntro, ScreenOff, WaitComplete, AllowRestrictions, "
             "PlayOffline, FirstPage)"},
      {{"pvx", "set", file, "AutoLoop", "maybe"},
       2,
       pvx + "set: AutoLoop takes Yes or No, not 'maybe'"},
      {{"pvx", "set", file, "MaxTime", "-1"},
       2,
       pvx + "set: MaxTime takes a number from 0, not '-1'"},
      {{"pvx", "new", file}, 1, pvx + "'" + file + "' already exists"},
      {{"pvx", "add-page", missing, "http://c/"},
       1,
       pvx + "cannot write '" + missing + "': No such file or directory"},
      {{"pvx", "add-page", readOnly, "http://c/"},
       1,
       pvx + "cannot write '" + readOnly + "': read-only (its mode grants no write permission)"},
      {{"pvx", "fix-line-ends", folder.Path()},
       1,
       pvx + "cannot write '" + folder.Path() + "': a folder, not a regular file"},
  };
  for (const Case& c : cases) ExpectToolFailure(c.args, c.exitCode, c.message);
  EXPECT_EQ(folder.Read("show.pvx"), Start());
  EXPECT_EQ(folder.Read("ro.pvx"), Start());
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace pav::test
