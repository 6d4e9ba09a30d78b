#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "support/temp_folder.h"

namespace pav::platform {
namespace {

namespace fs = std::filesystem;

Bytes B(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

class PosixFiles : public ::testing::Test {
 protected:
  test::TempFolder temp;
  PosixFileSystem files{temp.Path() + "/drives"};
};

TEST_F(PosixFiles, PathsMapBackslashesDrivesAndRefuseShares) {
  struct Case {
    std::string path;
    std::optional<std::string> native;
  };
  const Case cases[] = {
      {"/home/u\\help\\index.html", "/home/u/help/index.html"},
      {"C:\\Pages\\a.htm", temp.Path() + "/drives/C/Pages/a.htm"},
      {"c:/x", temp.Path() + "/drives/C/x"},
      {"d:x", temp.Path() + "/drives/D/x"},
      {"\\\\srv\\pub\\a", std::nullopt},
      {"", std::nullopt},
      {"relative\\name", "relative/name"},
  };
  for (const auto& c : cases) EXPECT_EQ(files.NativePath(c.path), c.native) << c.path;
  EXPECT_EQ(PosixFileSystem().NativePath("C:\\x"), std::nullopt);  // no drives without a root
}

TEST_F(PosixFiles, AtomicReplacementKeepsPermissionsAndLeavesNoTemporaryFile) {
  std::string file = temp.Write("show.pvx", "old");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(files.ReplaceFileAtomically(file, B("new")));
  EXPECT_EQ(temp.Read("show.pvx"), "new");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(temp.Path())) ++entries;
  EXPECT_EQ(entries, 1);

  fs::create_directory(temp.File("real"));
  std::string target = temp.Write("real/target.ini", "x");
  fs::create_symlink(target, temp.File("link.ini"));
  ASSERT_TRUE(files.ReplaceFileAtomically(temp.File("link.ini"), B("through the link")));
  EXPECT_TRUE(fs::is_symlink(temp.File("link.ini")));
  EXPECT_EQ(temp.Read("real/target.ini"), "through the link");

  EXPECT_FALSE(files.ReplaceFileAtomically(temp.File("missing/x.ini"), B("x")));
  EXPECT_FALSE(files.ReplaceFileAtomically(temp.Path(), B("x")));  // a folder stays a folder
}

TEST_F(PosixFiles, StampsChangeWithEveryRewrite) {
  std::string file = temp.Write("a.ini", "one");
  auto first = files.Stamp(file);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size, 3u);
  ASSERT_TRUE(files.ReplaceFileAtomically(file, B("two")));
  EXPECT_NE(files.Stamp(file), first);  // same size, new inode
  EXPECT_FALSE(files.Stamp(temp.Path()));
  EXPECT_FALSE(files.Stamp(temp.File("missing")));
}

TEST_F(PosixFiles, FileStepsReportWhatHappened) {
  std::string file = temp.File("a.txt");
  EXPECT_TRUE(files.AppendFile(file, B("a")));
  EXPECT_TRUE(files.AppendFile(file, B("b")));
  EXPECT_EQ(files.ReadFile(file), B("ab"));
  EXPECT_TRUE(files.WriteFile(file, B("c")));
  EXPECT_EQ(files.ReadFile(file), B("c"));
  EXPECT_FALSE(files.ReadFile(temp.Path()));
  EXPECT_TRUE(files.CanOpenForReading(file));
  EXPECT_FALSE(files.CanOpenForReading(temp.Path()));

  fs::permissions(file, fs::perms::owner_read);
  EXPECT_TRUE(files.ClearAttributes(file));
  EXPECT_NE(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::none);

  EXPECT_TRUE(files.CreateDirectory(temp.File("d")));
  EXPECT_FALSE(files.CreateDirectory(temp.File("d")));
  EXPECT_TRUE(files.IsDirectory(temp.File("d")));
  EXPECT_FALSE(files.DeleteFile(temp.File("d")));
  EXPECT_TRUE(files.RemoveDirectory(temp.File("d")));
  EXPECT_TRUE(files.DeleteFile(file));
  EXPECT_FALSE(files.DeleteFile(file));
  EXPECT_FALSE(files.CurrentDirectory().empty());
}

TEST_F(PosixFiles, TemporaryFilesLeftByAKilledWriterGoWithTheNextWrite) {
  std::string file = temp.Write("show.pvx", "old");
  // Two left by killed writers of this file, one held by a writer still at work, one of
  // another file, and a user's own file whose name only looks alike.
  temp.Write(".show.pvx.pavorel-aaaaaa", "left");
  temp.Write(".show.pvx.pavorel-bbbbbb", "left");
  std::string busy = temp.Write(".show.pvx.pavorel-cccccc", "busy");
  temp.Write(".other.pvx.pavorel-dddddd", "other");
  temp.Write(".show.pvx.pavorel-notes.txt", "mine");
  int held = open(busy.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  ASSERT_TRUE(files.ReplaceFileAtomically(file, B("new")));
  close(held);
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(temp.Path())) names.insert(e.path().filename());
  EXPECT_EQ(names,
            (std::set<std::string>{"show.pvx", ".show.pvx.pavorel-cccccc",
                                   ".other.pvx.pavorel-dddddd", ".show.pvx.pavorel-notes.txt"}));
  EXPECT_EQ(temp.Read("show.pvx"), "new");
}

TEST_F(PosixFiles, OnlyRegularFilesAreReadOrWritten) {
  std::string fifo = temp.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  fs::create_directory(temp.File("folder"));
  std::string big = temp.Write("big", std::string(101, 'x'));
  PosixFileSystem limited("", 100);
  // None of these may block or read without end.
  for (const std::string& path : {fifo, std::string("/dev/zero"), temp.File("folder")}) {
    EXPECT_FALSE(files.ReadFile(path)) << path;
    EXPECT_FALSE(files.CanOpenForReading(path)) << path;
    EXPECT_FALSE(files.Stamp(path)) << path;
    EXPECT_FALSE(files.WriteFile(path, B("x"))) << path;
    EXPECT_FALSE(files.AppendFile(path, B("x"))) << path;
    EXPECT_FALSE(files.ReplaceFileAtomically(path, B("x"))) << path;
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_FALSE(limited.ReadFile(big));
  EXPECT_EQ(limited.Problem(big, PosixFileSystem::FileUse::Read),
            "larger than the limit of 100 bytes");
  EXPECT_EQ(files.ReadFile(big)->size(), 101u);
}

}  // namespace
}  // namespace pav::platform
