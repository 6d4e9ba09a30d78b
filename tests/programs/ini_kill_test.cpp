// A key write killed at any moment leaves the old file or the new one, never a mix, and
// never a pile of temporary files: the next write removes what a killed one left.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

extern char** environ;

namespace pav::test {
namespace {

// Starts "pavorel-tool ini set FILE Pavix K VALUE" with its output thrown away.
pid_t StartSet(const std::string& file, const std::string& value) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> all{PAVOREL_TOOL_PATH, "ini", "set", file, "Pavix", "K", value};
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  posix_spawn(&pid, PAVOREL_TOOL_PATH, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file of about 500 kB, so that a write takes long enough to be cut at any step.
std::string BigFile(const std::string& value) {
  std::string text = "[Pavix]\r\nK=" + value + "\r\n";
  for (int i = 1; text.size() < 500'000; ++i) {
    text += "[Page" + std::to_string(i) + "]\r\nURL=http://example.org/a/longer/path/" +
            std::to_string(i) + ".html\r\nTime=30\r\n";
  }
  return text + "[End]\r\nLast=yes\r\n";
}

// Every file beside the presentation is one a write left.
int TemporaryFiles(const std::string& folder) {
  int count = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    count += e.path().filename() != "show.pvx";
  }
  return count;
}

TEST(IniKills, TwoHundredKilledWritesLoseNoContentAndLeaveNoTemporaryFile) {
  TempFolder folder;
  const std::string file = folder.Write("show.pvx", BigFile("0"));
  // How long one write takes here, so that the kills land all over it.
  std::chrono::steady_clock::duration oneWrite{};
  for (int i = 0; i < 3; ++i) {
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Wait(StartSet(file, "1")), 0);
    oneWrite = std::max(oneWrite, std::chrono::steady_clock::now() - start);
  }
  std::string committed = "1";

  std::mt19937 random(13);
  // Kills land at random moments up to a little past a whole write; the range follows the
  // machine's speed, so that a load that comes or goes does not let every write finish.
  double limitUs =
      std::chrono::duration_cast<std::chrono::microseconds>(oneWrite).count() * 5.0 / 4.0;
  int killedMidway = 0;
  for (int i = 2; i < 202; ++i) {
    const std::string value = std::to_string(i);
    pid_t pid = StartSet(file, value);
    ASSERT_GT(pid, 0);
    std::uniform_real_distribution<double> delay(0, limitUs);
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(delay(random))));
    kill(pid, SIGKILL);
    const bool killed = Wait(pid) != 0;
    killedMidway += killed;
    limitUs *= killed ? 1.05 : 0.75;

    const std::string disk = folder.Read("show.pvx");
    const bool old = disk == BigFile(committed), now = disk == BigFile(value);
    ASSERT_TRUE(old || now) << "write " << i << " left a mixed or cut file";
    if (now) committed = value;
    // At most the one this kill left; every earlier one went with the next write.
    ASSERT_LE(TemporaryFiles(folder.Path()), 1) << "write " << i;
  }
  EXPECT_GT(killedMidway, 20) << "too few kills landed during a write to test anything";
  ASSERT_EQ(Wait(StartSet(file, "last")), 0);
  EXPECT_EQ(folder.Read("show.pvx"), BigFile("last"));
  EXPECT_EQ(TemporaryFiles(folder.Path()), 0);
}

}  // namespace
}  // namespace pav::test
