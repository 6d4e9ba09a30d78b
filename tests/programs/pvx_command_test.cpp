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

class PvxCommandTest : public ::testing::Test {
 protected:
  ToolResult Show(const std::string& file) {
    return RunTool({"pvx", "show", file, "--store", store});
  }
  void Reg(const Args& args) {
    Args all{"reg", "--store", store, "add"};
    all.insert(all.end(), args.begin(), args.end());
    ToolResult r = RunTool(all);
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }

  TempFolder folder;
  std::string store = folder.File("settings.db");
  // Keep the user's own configuration, documents and temporary folders out of every run.
  ScopedEnvironment config{"XDG_CONFIG_HOME", folder.File("config").c_str()};
  ScopedEnvironment runtime{"XDG_RUNTIME_DIR", folder.Path().c_str()};
  ScopedEnvironment database{"PAVOREL_SETTINGS_DB", nullptr};
};

TEST_F(PvxCommandTest, ShowPrintsTheModelAsTheProgramLoadsIt) {
  const std::string file = folder.Write(
      "show.pvx",
      ";c\r\n[Pavix]\r\nHomeURL=http://h/\r\nAutoLoop=No\r\nDefaultTime=20\r\nFirstPage=2\r\n"
      "[Page2]\r\nURL=http://b/\r\nDefaultTime=No\r\nTime=45\r\n[Page1]\r\nURL=http://a/ x\r\n"
      "[Exclude1]\r\nURL=http://b/private\r\n");
  ToolResult r = Show(file);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "FilePath=" + file +
                       "\n"
                       "IsDefaultFile=No\n"
                       "HomeURL=http://h/\n"
                       "AutoHome=No\n"
                       "AutoLoop=No\n"
                       "DefaultTime=20\n"
                       "WaitComplete=Yes\n"
                       "MaxTime=300\n"
                       "Refresh=10\n"
                       "OnMouseMove=0\n"
                       "AllowRestrictions=Yes\n"
                       "RestrictAllRequests=No\n"
                       "PlayOffline=No\n"
                       "ShowIntro=Yes\n"
                       "ScreenOff=Black\n"
                       "CurrentPage=2\n"
                       "Pages=2\n"
                       "Page1 Time=45 DefaultTime=No URL=http://b/\n"
                       "Page2 Time=20 DefaultTime=Yes URL=http://a/ x\n"
                       "Includes=0\n"
                       "Excludes=1\n"
                       "Exclude1 URL=http://b/private\n");
}

TEST_F(PvxCommandTest, ShowPrintsEveryOptionTheFileSets) {
  const std::string file = folder.Write(
      "show.pvx",
      "[Pavix]\r\nAutoHome=Yes\r\nWaitComplete=No\r\nMaxTime=60\r\nRefresh=0\r\n"
      "OnMouseMove=2\r\nAllowRestrictions=No\r\nRestrictAllRequests=Yes\r\nPlayOffline=Yes\r\n"
      "ShowIntro=No\r\n");
  const std::string out = Show(file).out;
  for (const char* line :
       {"\nAutoHome=Yes\n", "\nWaitComplete=No\n", "\nMaxTime=60\n", "\nRefresh=0\n",
        "\nOnMouseMove=2\n", "\nAllowRestrictions=No\n", "\nRestrictAllRequests=Yes\n",
        "\nPlayOffline=Yes\n", "\nShowIntro=No\n"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << " in\n" << out;
  }
}

TEST_F(PvxCommandTest, ShowPrintsShowingTimesAndNamesTheOnesThatDoNotRead) {
  const std::string file = folder.Write(
      "show.pvx",
      "[Pavix]\r\nScreenOff=PowerOff\r\n[Page1]\r\nURL=http://a/\r\nShowDays=Sat,Sun\r\n"
      "ShowTimes=22:00-06:00\r\nShowDates=2024-13-01\r\n[Page2]\r\nURL=http://b/\r\n");
  ToolResult r = Show(file);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\nScreenOff=PowerOff\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nPage1 Time=10 DefaultTime=Yes ShowDays=Sat,Sun ShowTimes=22:00-06:00 "
                       "ShowDates=2024-13-01 URL=http://a/\n"
                       "Page2 Time=10 DefaultTime=Yes URL=http://b/\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.err,
            "pavorel-tool pvx: note: page 1 ShowDates=2024-13-01: '2024-13-01' is not a date "
            "(YYYY-MM-DD); the program ignores the key\n");
}

TEST_F(PvxCommandTest, ShowUsesTheSettingsTheProgramWouldUse) {
  const std::string file =
      folder.Write("show.pvx", "[Pavix]\r\nDefaultTime=20\r\n[Page1]\r\nURL=a\r\n");
  Reg({"HKCU\\Control Panel\\Desktop", "/v", "ScreenSaveTimeOut", "/d", "600"});
  Reg({"HKLM\\SOFTWARE\\Merovane\\Pavorel", "/v", "DefaultFile", "/d", file});
  Reg({"HKLM\\SOFTWARE\\Merovane\\Pavorel", "/v", "Snap", "/d", "Yes"});
  const std::string out = Show(file).out;
  EXPECT_NE(out.find("\nIsDefaultFile=Yes\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nDefaultTime=1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nMaxTime=600\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nPage1 Time=1 DefaultTime=Yes URL=a\n"), std::string::npos) << out;

  // The file's own section comes before the store.
  folder.Write("show.pvx", "[Pavix]\r\nDefaultTime=20\r\nSnap=No\r\n");
  EXPECT_NE(Show(file).out.find("\nDefaultTime=20\n"), std::string::npos);
}

TEST_F(PvxCommandTest, ShowWritesNothingAndSaysWhyAShowIsEmpty) {
  // The program would fill an empty file with the default text; showing leaves it empty.
  const std::string empty = folder.Write("empty.pvx", "");
  ToolResult r = Show(empty);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(folder.Read("empty.pvx"), "");
  EXPECT_NE(r.out.find("\nPages=0\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "pavorel-tool pvx: note: " + empty +
                       " is empty; the program fills it with the default presentation when it "
                       "loads it\n");

  const std::string damaged = "HomeURL=http://mine/\r\n";
  const std::string kept = folder.Write("damaged.pvx", damaged);
  EXPECT_EQ(Show(kept).exitCode, 0);
  EXPECT_EQ(folder.Read("damaged.pvx"), damaged);

  // Line feeds alone: the reader sees the first section only, and the note says how to mend.
  const std::string lf = folder.Write(
      "lf.pvx", "[Pavix]\nHomeURL=http://h/\n[Page1]\nURL=http://a/\n[Page2]\nURL=http://b/\n");
  r = Show(lf);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("\nPages=0\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "pavorel-tool pvx: note: " + lf +
                       " has lines ended by line feeds alone, so only its first section is read; "
                       "convert it with 'pavorel-tool pvx fix-line-ends " +
                       lf + "' or save it from the configuration dialog\n");
  const std::string crlf = folder.Write("crlf.pvx", "[Pavix]\r\nHomeURL=http://h/\r\n");
  EXPECT_EQ(Show(crlf).err, "") << "a file with CR LF lines gets no note";
}

TEST_F(PvxCommandTest, BadArgumentsAndMissingFilesFailWithOneLineAndWriteNothing) {
  const std::string file = folder.Write("show.pvx", "");
  const std::string missing = folder.File("missing.pvx");
  const std::string damaged = folder.Write("damaged.db", std::string(2048, '#'));
  const std::string usage =
      "pavorel-tool pvx: usage: pvx show FILE [--store PATH] (try 'pavorel-tool help')";
  struct Case {
    Args args;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {{"pvx"}, 2, usage},
      {{"pvx", "show"}, 2, usage},
      {{"pvx", "list", file}, 2, usage},
      {{"pvx", "show", file, "extra"}, 2, usage},
      {{"pvx", "show", file, "--store"}, 2, usage},
      {{"pvx", "show", missing},
       1,
       "pavorel-tool pvx: cannot read '" + missing + "': No such file or directory"},
      {{"pvx", "--store", store, "show", missing},
       1,
       "pavorel-tool pvx: cannot read '" + missing + "': No such file or directory"},
      {{"pvx", "show", folder.Path()},
       1,
       "pavorel-tool pvx: cannot read '" + folder.Path() + "': a folder, not a regular file"},
      {{"pvx", "show", "/dev/zero"},
       1,
       "pavorel-tool pvx: cannot read '/dev/zero': a device, not a regular file"},
      {{"pvx", "show", file, "--store", damaged},
       1,
       "pavorel-tool pvx: cannot open the settings store '" + damaged +
           "': file is not a database"},
  };
  for (const Case& c : cases) ExpectToolFailure(c.args, c.exitCode, c.message);
  EXPECT_EQ(folder.Read("show.pvx"), "");
  EXPECT_EQ(folder.Read("damaged.db"), std::string(2048, '#'));
  EXPECT_FALSE(std::filesystem::exists(store));
  EXPECT_FALSE(std::filesystem::exists(folder.File("config")));
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace pav::test
