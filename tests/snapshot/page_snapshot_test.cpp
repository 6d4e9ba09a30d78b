// Page snapshots: the picture names, the counter and the end of the run.
#include "snapshot/page_snapshot.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/posix_file_system.h"

using namespace pav;
using namespace pav::snapshot;

namespace {

// A screen that can refuse to be copied or saved, and remembers what was saved where.
class FakeCapture : public platform::ScreenCapture {
 public:
  bool noDesktop = false, copyFails = false, saveFails = false;
  std::vector<std::string> saved;
  std::optional<Rect> DesktopRect() override {
    if (noDesktop) return std::nullopt;
    return Rect{0, 0, 4, 3};
  }
  std::optional<platform::Bitmap> CaptureScreen(const Rect& r) override {
    if (copyFails) return std::nullopt;
    return platform::Bitmap{r.right - r.left, r.bottom - r.top, 24, Bytes(36, 0)};
  }
  bool SaveBitmapFile(const platform::Bitmap&, const std::string& path) override {
    if (saveFails) return false;
    saved.push_back(path);
    return true;
  }
};

class SnapshotTest : public testing::Test {
 protected:
  SnapshotTest() {
    platform_.capture = &capture_;
    platform_.files = &files_;
  }
  document::FileAccess Files() { return {platform_, shares_}; }
  // Takes snapshots until the run is to end; the number of calls it took.
  int RunToEnd(const SnapshotRequest& r, int limit = 2000) {
    for (int i = 1; i <= limit; ++i) {
      if (TakePageSnapshot(Files(), r, state_)) return i;
    }
    return -1;
  }

  FakeCapture capture_;
  platform::PosixFileSystem files_;  // the paths named here do not exist
  platform::Platform platform_;
  document::ConnectedShares shares_;
  SnapshotState state_;
};

}  // namespace

TEST_F(SnapshotTest, PicturesAreNumberedWithTheDigitsOfOneMoreThanThePageCount) {
  struct Case {
    std::string presentation, snapPath;
    int pages, counter;
    std::string file;
  } cases[] = {
      {"C:\\SHOWS\\demo.pvx", "C:\\SNAPS\\", 12, 0, "C:\\SNAPS\\demo01.BMP"},
      {"C:\\SHOWS\\demo.pvx", "C:\\SNAPS\\", 12, 12, "C:\\SNAPS\\demo13.BMP"},
      {"/home/u/show.pvx", "/tmp/snaps/", 9, 9, "/tmp/snaps/show10.BMP"},
      {"/home/u/show.pvx", "/tmp/snaps/", 8, 0, "/tmp/snaps/show1.BMP"},
      {"/home/u/show.pvx", "/tmp/snaps/", 8, 8, "/tmp/snaps/show9.BMP"},
      {"/home/u/show.pvx", "", 999, 0, "show0001.BMP"},
      {"/home/u/show.pvx", "", 999, 999, "show1000.BMP"},
      {"/home/u/show.pvx", "", 8, 41, "show42.BMP"},  // a longer number is written in full
      {"/home/u/report.final.pvx", "", 3, 0, "report.final1.BMP"},
      {"/home/u/empty.pvx", "", 0, 0, "empty1.BMP"},
  };
  for (const auto& c : cases) {
    SnapshotRequest r{true, c.snapPath, c.presentation, c.pages};
    EXPECT_EQ(SnapshotFilePath(Files(), r, c.counter), c.file)
        << c.presentation << " " << c.counter;
  }
}

TEST_F(SnapshotTest, TwelvePagesGiveThirteenPicturesAndThenTheRunEnds) {
  SnapshotRequest r{true, "/tmp/snaps/", "/shows/demo.pvx", 12};
  EXPECT_EQ(RunToEnd(r), 13);
  ASSERT_EQ(capture_.saved.size(), 13u);
  EXPECT_EQ(capture_.saved.front(), "/tmp/snaps/demo01.BMP");
  EXPECT_EQ(capture_.saved.back(), "/tmp/snaps/demo13.BMP");
  EXPECT_EQ(state_.Counter, 13);
}

TEST_F(SnapshotTest, APresentationWithoutPagesEndsAfterTheFirstPicture) {
  EXPECT_EQ(RunToEnd({true, "", "/shows/none.pvx", 0}), 1);
}

TEST_F(SnapshotTest, APictureThatCannotBeTakenDoesNotCountButOneThatCannotBeSavedDoes) {
  SnapshotRequest r{true, "", "/shows/demo.pvx", 1};
  capture_.copyFails = true;
  EXPECT_FALSE(TakePageSnapshot(Files(), r, state_));
  capture_.copyFails = false;
  capture_.noDesktop = true;
  EXPECT_FALSE(TakePageSnapshot(Files(), r, state_));
  EXPECT_EQ(state_.Counter, 0);
  capture_.noDesktop = false;
  capture_.saveFails = true;
  EXPECT_FALSE(TakePageSnapshot(Files(), r, state_));
  EXPECT_EQ(state_.Counter, 1);
  EXPECT_TRUE(TakePageSnapshot(Files(), r, state_));
  EXPECT_TRUE(capture_.saved.empty());
}

TEST_F(SnapshotTest, WithSnapOffNothingIsCapturedAndTheRunNeverEndsOnThisAccount) {
  SnapshotRequest r{false, "", "/shows/demo.pvx", 0};
  EXPECT_EQ(RunToEnd(r, 50), -1);
  EXPECT_TRUE(capture_.saved.empty());
  EXPECT_EQ(state_.Counter, 0);
}
