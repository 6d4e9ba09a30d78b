#include "session/autostart.h"

#include <gtest/gtest.h>

#include "session_fixture.h"
#include "support/log_capture.h"

namespace pav::session {
namespace {

using test::kProgramPath;
using test::LogCapture;
using test::SessionFixture;

std::string Text(const std::optional<Bytes>& bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(none)");
}

TEST(Autostart, TheExecLineQuotesThePathAsTheDesktopEntryFormatAsks) {
  struct Case {
    std::string path, exec;
  };
  const std::vector<Case> cases = {
      {"/usr/bin/pavorel", R"("/usr/bin/pavorel")"},
      {"/opt/My Apps/pavorel", R"("/opt/My Apps/pavorel")"},
      {"/opt/100%/pavorel", R"("/opt/100%%/pavorel")"},
      {"/opt/a\"b/$x`y`/pavorel", R"("/opt/a\\"b/\\$x\\`y\\`/pavorel")"},
      {"/opt/back\\slash/pavorel", R"("/opt/back\\\\slash/pavorel")"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExecArgument(c.path), c.exec) << c.path;
  const std::optional<std::string> entry = AutostartEntry("/usr/bin/pavorel");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->rfind("[Desktop Entry]\nType=Application\n", 0), 0u);
  EXPECT_NE(entry->find("\nExec=\"/usr/bin/pavorel\" --watch-idle\n"), std::string::npos);
  EXPECT_FALSE(AutostartEntry("/opt/two\nlines/pavorel")) << "a line break cannot be quoted";
  EXPECT_FALSE(AutostartEntry(""));
}

TEST(Autostart, TheActiveRegisteredSaverGetsItsEntryAndAWatcherOthersLoseBoth) {
  SessionFixture f;
  platform::FileSystem& files = *f.sim.Get().files;
  const std::string path = f.session.autostartFolder + "/pavorel-watch-idle.desktop";
  f.Register(5);
  EXPECT_TRUE(ApplySaverRegistration(f.sim.Get(), kProgramPath));
  EXPECT_EQ(Text(files.ReadFile(path)), *AutostartEntry(kProgramPath));
  EXPECT_EQ(f.session.log, (std::vector<std::string>{"StartWatcher"}));

  // Saved again: the watcher runs and the entry stands; neither is made twice.
  const auto stamp = files.Stamp(path);
  EXPECT_TRUE(ApplySaverRegistration(f.sim.Get(), kProgramPath));
  EXPECT_EQ(files.Stamp(path), stamp);
  EXPECT_EQ(f.session.log.size(), 1u);

  for (const char* change : {"inactive", "another saver"}) {
    SCOPED_TRACE(change);
    f.Register(5);
    ApplySaverRegistration(f.sim.Get(), kProgramPath);
    if (std::string(change) == "inactive")
      f.SetDesktop("ScreenSaveActive", "0");
    else
      f.Register(5, "/usr/bin/other-saver");
    f.session.log.clear();
    EXPECT_TRUE(ApplySaverRegistration(f.sim.Get(), kProgramPath));
    EXPECT_FALSE(files.Stamp(path)) << "the entry is removed";
    EXPECT_EQ(f.session.log, (std::vector<std::string>{"StopWatcher"}));
  }
}

TEST(Autostart, AnUnusableFolderIsSaidAndTheWatcherStillStarts) {
  LogCapture log;
  SessionFixture f;
  f.Register(5);
  // A file where the folder should be.
  const std::string folder = f.session.autostartFolder;
  f.sim.Get().files->CreateDirectory(folder.substr(0, folder.rfind('/')));
  f.sim.Get().files->WriteFile(folder, Bytes{'x'});
  EXPECT_FALSE(ApplySaverRegistration(f.sim.Get(), kProgramPath));
  EXPECT_TRUE(log.Has("pavorel: warning: autostart folder unusable: " + folder));
  EXPECT_EQ(Text(f.sim.Get().files->ReadFile(folder)), "x") << "the file in its way is kept";
  EXPECT_EQ(f.session.log, (std::vector<std::string>{"StartWatcher"}));
}

}  // namespace
}  // namespace pav::session
