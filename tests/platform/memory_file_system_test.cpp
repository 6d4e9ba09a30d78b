#include "platform/memory_file_system.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/posix_file_system.h"
#include "support/temp_folder.h"

namespace pav::platform {
namespace {

Bytes B(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// The fuzzers read through the memory file system what the program reads from disk: both
// must answer the same calls the same way.
struct Kind {
  const char* name;
  bool onDisk;
};

class FileSystemContract : public ::testing::TestWithParam<Kind> {
 protected:
  FileSystemContract() {
    if (GetParam().onDisk) {
      files = std::make_unique<PosixFileSystem>();
      root = temp.Path();
    } else {
      files = std::make_unique<MemoryFileSystem>();
      root = "";
    }
  }
  std::string At(const std::string& name) { return root + "/" + name; }

  test::TempFolder temp;
  std::unique_ptr<FileSystem> files;
  std::string root;
};

TEST_P(FileSystemContract, FilesAndFoldersBehaveAlike) {
  EXPECT_FALSE(files->ReadFile(At("a.ini")));
  EXPECT_FALSE(files->Stamp(At("a.ini")));
  ASSERT_TRUE(files->WriteFile(At("a.ini"), B("one")));
  auto first = files->Stamp(At("a.ini"));
  ASSERT_TRUE(first);
  EXPECT_EQ(files->ReadFile(At("a.ini")), B("one"));
  ASSERT_TRUE(files->ReplaceFileAtomically(At("a.ini"), B("two!")));
  EXPECT_NE(files->Stamp(At("a.ini")), first);
  ASSERT_TRUE(files->AppendFile(At("a.ini"), B("+")));
  EXPECT_EQ(files->ReadFile(At("a.ini")), B("two!+"));
  EXPECT_TRUE(files->CanOpenForReading(At("a.ini")));

  EXPECT_FALSE(files->WriteFile(At("no/such/b.ini"), B("x")));  // no folder, no file
  ASSERT_TRUE(files->CreateDirectory(At("sub")));
  EXPECT_TRUE(files->IsDirectory(At("sub")));
  EXPECT_FALSE(files->CreateDirectory(At("sub")));
  EXPECT_FALSE(files->CanOpenForReading(At("sub")));
  ASSERT_TRUE(files->WriteFile(At("sub\\c.ini"), B("c")));  // "\" is a separator
  EXPECT_EQ(files->ReadFile(At("sub/c.ini")), B("c"));
  EXPECT_FALSE(files->RemoveDirectory(At("sub")));  // not empty
  EXPECT_TRUE(files->DeleteFile(At("sub/c.ini")));
  EXPECT_FALSE(files->DeleteFile(At("sub/c.ini")));
  EXPECT_TRUE(files->RemoveDirectory(At("sub")));
  EXPECT_FALSE(files->IsDirectory(At("sub")));
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileSystemContract,
                         ::testing::Values(Kind{"OnDisk", true}, Kind{"InMemory", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pav::platform
