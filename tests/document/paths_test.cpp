#include "document/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/posix_file_system.h"
#include "support/temp_folder.h"

namespace pav::document {
namespace {

struct TextCase {
  const char* path;
  const char* expected;
};

TEST(PathText, SplittingAndJoiningFollowsTheLastDotAndSeparator) {
  const TextCase extensions[] = {{"C:\\my.folder\\file", "folder\\file"},
                                 {"C:\\a\\x.pvx", "pvx"},
                                 {"/home/u/show.pvx", "pvx"},
                                 {"noext", ""},
                                 {"a.b.c", "c"}};
  for (const auto& c : extensions) EXPECT_EQ(FileExtension(c.path), c.expected) << c.path;

  const TextCase stripped[] = {{"C:\\my.folder\\file", "C:\\my"},
                               {"/home/u/show.pvx", "/home/u/show"},
                               {"noext", "noext"},
                               {"a.b.c", "a.b"}};
  for (const auto& c : stripped) EXPECT_EQ(StripExtension(c.path), c.expected) << c.path;

  const TextCase trailing[] = {{"", ""},
                               {"C:", "C:"},
                               {"C:\\", "C:\\"},
                               {"C:\\x", "C:\\x\\"},
                               {"/home/u", "/home/u/"},
                               {"/home/u/", "/home/u/"},
                               {"folder", "folder\\"}};
  for (const auto& c : trailing) EXPECT_EQ(AddTrailingBackslash(c.path), c.expected) << c.path;

  EXPECT_EQ(StripTrailingBackslash("C:\\x\\"), "C:\\x");
  EXPECT_EQ(StripTrailingBackslash("C:\\x\\\\"), "C:\\x\\");  // only one
  EXPECT_EQ(StripTrailingBackslash("/tmp/"), "/tmp");
  EXPECT_EQ(JoinPath("/tmp/help", "index.html"), "/tmp/help/index.html");
  EXPECT_EQ(JoinPath("C:\\help\\", "\\index.html"), "C:\\help\\index.html");
  EXPECT_EQ(JoinPath("", "index.html"), "index.html");
}

TEST(PathText, AbsoluteUncAndShareRoots) {
  EXPECT_TRUE(IsAbsolutePath("\\x"));
  EXPECT_TRUE(IsAbsolutePath("C:x"));
  EXPECT_TRUE(IsAbsolutePath("/home/u"));
  EXPECT_FALSE(IsAbsolutePath("x\\y"));
  EXPECT_FALSE(IsAbsolutePath(""));
  EXPECT_TRUE(IsUncPath("\\\\srv\\pub"));
  EXPECT_FALSE(IsUncPath("\\srv\\pub"));
  const TextCase roots[] = {{"\\\\srv\\pub\\a\\b.htm", "\\\\srv\\pub"},
                            {"\\\\srv", "\\\\srv\\"},
                            {"\\\\srv\\pub", "\\\\srv\\pub"},
                            {"", "\\\\\\"}};
  for (const auto& c : roots) EXPECT_EQ(UncShareRoot(c.path), c.expected) << c.path;
}

// Records share connections and fails the ones a test names.
class FakeNetwork : public platform::Network {
 public:
  std::optional<bool> IsConnected() override { return true; }
  bool AddConnection(const std::string& remote) override {
    added.push_back(remote);
    return remote != refused;
  }
  bool CancelConnection(const std::string& remote) override {
    cancelled.push_back(remote);
    return remote != refused;
  }
  std::vector<std::string> added, cancelled;
  std::string refused;
};

class PathFiles : public ::testing::Test {
 protected:
  PathFiles() : files(temp.Path()) {
    platform.files = &files;
    platform.network = &network;
    std::filesystem::create_directory(temp.File("C"));
  }
  std::string Native(const std::string& name) { return temp.File(name); }

  test::TempFolder temp;
  platform::PosixFileSystem files;
  FakeNetwork network;
  platform::Platform platform;
  ConnectedShares shares;
  FileAccess fs{platform, shares};
};

TEST_F(PathFiles, FolderAndFileNameOfWindowsAndPosixPaths) {
  std::filesystem::create_directory(Native("C/a"));
  const TextCase folders[] = {{"C:\\x.pvx", "C:\\"},
                              {"C:\\a\\x.pvx", "C:\\a\\"},
                              {"x.pvx", ""},
                              {"C:x.pvx", "C:\\"},
                              {"C:\\a", "C:\\a\\"},  // an existing folder is its own folder
                              {"/home/u/show.pvx", "/home/u/"},
                              {"/show.pvx", "/"},
                              {"/srv/a:b", "/srv/"}};
  for (const auto& c : folders) EXPECT_EQ(FolderOfPath(fs, c.path), c.expected) << c.path;

  const TextCase names[] = {{"C:\\a\\x.pvx", "x.pvx"},
                            {"C:x.pvx", "x.pvx"},
                            {"x.pvx", "x.pvx"},
                            {"C:\\a", ""},
                            {"/home/u/show.pvx", "show.pvx"}};
  for (const auto& c : names) EXPECT_EQ(FileNameOfPath(fs, c.path), c.expected) << c.path;
}

TEST_F(PathFiles, FileTestsTellFilesFromFoldersAndMissingPaths) {
  temp.Write("C/show.pvx", "[Pavix]\r\n");
  EXPECT_TRUE(FileExists(fs, "C:\\show.pvx"));
  EXPECT_TRUE(FileExists(fs, "C:\\show.pvx\\"));  // one trailing separator is dropped
  EXPECT_TRUE(FileExists(fs, Native("C/show.pvx")));
  EXPECT_FALSE(FileExists(fs, "C:\\"));
  EXPECT_FALSE(FileExists(fs, "C:\\missing.pvx"));
  EXPECT_FALSE(FileExists(fs, ""));
  EXPECT_TRUE(IsDirectory(fs, "C:\\"));
  EXPECT_TRUE(IsDirectory(fs, temp.Path() + "/"));
  EXPECT_FALSE(IsDirectory(fs, "C:\\show.pvx"));
  EXPECT_FALSE(IsDirectory(fs, ""));
  EXPECT_TRUE(DeleteFile(fs, "C:\\show.pvx"));
  EXPECT_FALSE(DeleteFile(fs, "C:\\show.pvx"));
  EXPECT_FALSE(DeleteFile(fs, ""));
  EXPECT_FALSE(DeleteFile(fs, "C:\\"));  // a folder is not deleted as a file
}

TEST_F(PathFiles, MakeDirectoryPathCreatesEveryMissingFolderOfThePath) {
  MakeDirectoryPath(fs, "C:\\a\\b\\c");
  EXPECT_TRUE(std::filesystem::is_directory(Native("C/a/b/c")));
  MakeDirectoryPath(fs, "C:\\a\\b\\c");  // existing folders are no failure
  EXPECT_TRUE(std::filesystem::is_directory(Native("C/a/b/c")));
  MakeDirectoryPath(fs, Native("p/q/"));
  EXPECT_TRUE(std::filesystem::is_directory(Native("p/q")));
  EXPECT_TRUE(RemoveDirectory(fs, "C:\\a\\b\\c"));
  EXPECT_FALSE(RemoveDirectory(fs, "C:\\a"));  // not empty
  EXPECT_TRUE(std::filesystem::is_directory(Native("C/a/b")));
}

TEST_F(PathFiles, UncPathsConnectTheirShareOnceAndNeverReachLocalFolders) {
  MakeDirectoryPath(fs, "\\\\srv\\pub\\help");
  EXPECT_FALSE(IsDirectory(fs, "\\\\srv\\pub\\help"));
  EXPECT_FALSE(RemoveDirectory(fs, "\\\\srv\\pub\\help"));
  EXPECT_EQ(network.added, std::vector<std::string>{"\\\\srv\\pub"});
  EXPECT_EQ(shares.entries, std::vector<std::string>{"\\\\srv\\pub"});
}

TEST_F(PathFiles, SharesAreReusedReleasedAndTheListShrinksFromTheEnd) {
  EXPECT_TRUE(ConnectShare(fs, "\\\\a\\x", ""));
  EXPECT_TRUE(ConnectShare(fs, "\\\\a\\x", ""));
  EXPECT_EQ(network.added.size(), 1u);
  EXPECT_TRUE(ConnectShare(fs, "\\\\b\\y", ""));
  EXPECT_TRUE(ConnectShare(fs, "\\\\c\\z", ""));

  EXPECT_TRUE(DisconnectShare(fs, "\\\\b\\y"));  // in the middle: emptied, kept
  EXPECT_EQ(shares.entries, (std::vector<std::string>{"\\\\a\\x", "", "\\\\c\\z"}));
  EXPECT_TRUE(ConnectShare(fs, "\\\\d\\w", ""));  // takes the empty entry
  EXPECT_EQ(shares.entries, (std::vector<std::string>{"\\\\a\\x", "\\\\d\\w", "\\\\c\\z"}));
  EXPECT_TRUE(DisconnectShare(fs, "\\\\d\\w"));
  EXPECT_TRUE(DisconnectShare(fs, "\\\\c\\z"));  // the last: trailing empties go too
  EXPECT_EQ(shares.entries, std::vector<std::string>{"\\\\a\\x"});

  network.refused = "\\\\e\\v";
  EXPECT_FALSE(ConnectShare(fs, "\\\\e\\v", ""));
  EXPECT_EQ(shares.entries, std::vector<std::string>{"\\\\a\\x"});
}

TEST_F(PathFiles, DisconnectAllSharesReleasesFromTheLastToTheFirst) {
  for (const char* s : {"\\\\a\\x", "\\\\b\\y", "\\\\c\\z"}) ConnectShare(fs, s, "");
  network.refused = "\\\\b\\y";
  DisconnectAllShares(fs);
  EXPECT_EQ(network.cancelled, (std::vector<std::string>{"\\\\c\\z", "\\\\b\\y", "\\\\a\\x"}));
  EXPECT_EQ(shares.entries, (std::vector<std::string>{"", "\\\\b\\y"}));  // the refused one stays
}

}  // namespace
}  // namespace pav::document
