#include "platform/default_browser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace pav::platform {
namespace {

using test::ScopedEnvironment;
using test::TempFolder;

TEST(DefaultBrowser, TheDefaultApplicationIsTheFirstIdOfItsLineInTheDefaultsGroup) {
  struct Case {
    std::string text;
    std::string id;
  };
  const std::vector<Case> cases = {
      {"[Default Applications]\nx-scheme-handler/http=firefox-esr.desktop\n",
       "firefox-esr.desktop"},
      {"[Default Applications]\nx-scheme-handler/http = a.desktop;b.desktop;\n", "a.desktop"},
      {"[Added Associations]\nx-scheme-handler/http=other.desktop\n", ""},
      {"# comment\n[Default Applications]\ntext/html=web.desktop\r\n", ""},
      {"[Default Applications]\nx-scheme-handler/https=s.desktop\n", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DefaultApplicationIn(c.text, "x-scheme-handler/http"), c.id) << c.text;
  }
}

TEST(DefaultBrowser, TheExecLineComesFromTheDesktopEntryGroupOnly) {
  EXPECT_EQ(
      ExecLineOf("[Desktop Entry]\nName=Web\nExec=web %u\n[Desktop Action new]\nExec=web -n\n"),
      "web %u");
  EXPECT_EQ(ExecLineOf("[Desktop Action new]\nExec=web -n\n"), "");
}

TEST(DefaultBrowser, AnExecLineBecomesAQuotedOpenCommandWithTheAddressLast) {
  auto find = [](const std::string& name) {
    return name == "missing" ? std::string() : "/usr/bin/" + name;
  };
  struct Case {
    std::string exec;
    std::string command;
  };
  const std::vector<Case> cases = {
      {"/usr/lib/firefox-esr/firefox-esr %u", "\"/usr/lib/firefox-esr/firefox-esr\" \"%1\""},
      {"chromium %U", "\"/usr/bin/chromium\" \"%1\""},
      {"web", "\"/usr/bin/web\" \"%1\""},
      {"web --new-window %u", "\"/usr/bin/web\" \"--new-window\" \"%1\""},
      // Written in reverse so the items reach the browser in this order (see the source).
      {"env A=1 /snap/bin/web %u", "\"/usr/bin/env\" \"/snap/bin/web\" \"A=1\" \"%1\""},
      {"\"/opt/My Web/web\" %f --class=a%%b", "\"/opt/My Web/web\" \"--class=a%b\" \"%1\""},
      {"web %i %c %k %u", "\"/usr/bin/web\" \"%1\""},
      {"missing %u", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(OpenCommandFromExec(c.exec, find), c.command) << c.exec;
}

class DefaultBrowserFiles : public ::testing::Test {
 protected:
  DefaultBrowserFiles()
      : configHome("XDG_CONFIG_HOME", (temp.Path() + "/config").c_str()),
        configDirs("XDG_CONFIG_DIRS", (temp.Path() + "/etc").c_str()),
        dataHome("XDG_DATA_HOME", (temp.Path() + "/data").c_str()),
        dataDirs("XDG_DATA_DIRS", (temp.Path() + "/share").c_str()),
        desktop("XDG_CURRENT_DESKTOP", "Test") {
    for (const char* f : {"config", "etc", "data/applications", "share/applications", "bin"}) {
      std::filesystem::create_directories(temp.File(f));
    }
    chmod(temp.Write("bin/web", "#!/bin/sh\n").c_str(), 0755);
  }
  void Entry(const std::string& where, const std::string& id) {
    temp.Write(where + "/applications/" + id,
               "[Desktop Entry]\nExec=" + temp.File("bin/web") + " %u\n");
  }

  TempFolder temp;
  ScopedEnvironment configHome, configDirs, dataHome, dataDirs, desktop;
};

TEST_F(DefaultBrowserFiles, TheUsersChoiceWinsAndAnEntryThatIsNotInstalledIsPassedOver) {
  Entry("share", "system.desktop");
  Entry("data", "mine.desktop");
  temp.Write("share/applications/mimeapps.list",
             "[Default Applications]\nx-scheme-handler/http=system.desktop\n");
  temp.Write("config/mimeapps.list",
             "[Default Applications]\nx-scheme-handler/http=gone.desktop\n");
  EXPECT_EQ(FindDefaultBrowser().desktopId, "system.desktop");

  temp.Write("config/Test-mimeapps.list",
             "[Default Applications]\nx-scheme-handler/http=mine.desktop\n");
  DefaultBrowser browser = FindDefaultBrowser();
  EXPECT_EQ(browser.desktopId, "mine.desktop");
  std::string expected(1, '"');
  expected.append(temp.File("bin/web")).append("\" \"%1\"");
  EXPECT_EQ(browser.openCommand, expected);
}

TEST_F(DefaultBrowserFiles, TheHtmlTypeIsAskedWhenNoWebSchemeHandlerIsSet) {
  Entry("share", "pages.desktop");
  temp.Write("etc/mimeapps.list", "[Default Applications]\ntext/html=pages.desktop\n");
  EXPECT_EQ(FindDefaultBrowser().desktopId, "pages.desktop");
}

TEST_F(DefaultBrowserFiles, NoDefaultGivesNoClassAndNoCommand) {
  Entry("share", "pages.desktop");
  DefaultBrowser browser = FindDefaultBrowser();
  EXPECT_EQ(browser.desktopId, "");
  EXPECT_EQ(browser.openCommand, "");
}

}  // namespace
}  // namespace pav::platform
