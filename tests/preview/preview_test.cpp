#include "preview/preview.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace pav::preview {
namespace {

// A timer whose ticks the test delivers by the second.
class SecondTimers : public platform::Timers {
 public:
  TimerId StartTimer(int intervalMs, std::function<void()> onTick) override {
    intervals.push_back(intervalMs);
    ticks[next] = std::move(onTick);
    return next++;
  }
  void StopTimer(TimerId id) override { ticks.erase(id); }
  void Second() {
    auto due = ticks;  // a tick may stop timers
    for (auto& [id, tick] : due) tick();
  }
  std::vector<int> intervals;
  std::map<TimerId, std::function<void()>> ticks;
  TimerId next = 1;
};

// The window services the preview uses: a foreign window's size and embedding into it.
class PreviewWindows : public platform::WindowSystem {
 public:
  platform::SystemMetrics Metrics() override { return {}; }
  void Attach(ui::Window& w) override { attached.push_back(w.Name()); }
  void Detach(ui::Window& w) override { detached.push_back(w.Name()); }
  void BringToFront(ui::Window&) override {}
  void SetTopmost(ui::Window&, bool, bool) override {}
  void Activate(ui::Window& w) override { activated.push_back(w.Name()); }
  ui::Window* ActiveWindow() override { return nullptr; }
  bool SetFocus(ui::Control&) override { return false; }
  bool RemoveFrame(ui::Window&) override { return false; }
  bool RaiseOtherInstance(const std::string&) override { return false; }
  std::optional<Point> ClientSizeOf(std::int64_t w) override {
    if (w == 0x1e00007 && parentAlive) return Point{200, 150};
    return std::nullopt;
  }
  bool parentAlive = true;
  void EmbedInto(ui::Window& w, std::int64_t foreign) override {
    embedded.push_back(w.Name() + " in " + std::to_string(foreign));
  }
  void RunModal(ui::Window&) override {}
  std::vector<std::string> attached, detached, activated, embedded;
};

class QueuedEvents : public platform::EventQueue {
 public:
  void Post(std::function<void()> action) override { queue.push_back(std::move(action)); }
  void Drain() {
    while (!queue.empty()) {
      auto action = std::move(queue.front());
      queue.erase(queue.begin());
      action();
    }
  }
  std::vector<std::function<void()>> queue;
};

class FakePictures : public platform::Pictures {
 public:
  std::optional<platform::Picture> LoadPictureFile(const std::string&) override { return {}; }
  std::optional<platform::Picture> LoadPictureData(const Bytes& data,
                                                   const std::string& name) override {
    // Only the GIF header is read, as a decoder would: width and height at bytes 6..9.
    if (data.size() < 10 || data[0] != 'G') return std::nullopt;
    return platform::Picture{data[6] | data[7] << 8, data[8] | data[9] << 8, nullptr, name};
  }
};

class PreviewTest : public ::testing::Test {
 protected:
  PreviewTest() {
    platform.timers = &timers;
    platform.windows = &windows;
    platform.pictures = &pictures;
    platform.events = &events;
  }
  void Second() {
    timers.Second();
    events.Drain();
  }
  // Which pictures are visible, and where the visible ones are ("2@0,0").
  std::string Shown() {
    std::string shown;
    for (int i = 1; i <= 3; ++i) {
      ui::Image& img = form.imgPreview(i);
      if (!img.Visible()) continue;
      if (!shown.empty()) shown += " ";
      shown +=
          std::to_string(i) + "@" + std::to_string(img.Left()) + "," + std::to_string(img.Top());
    }
    return shown;
  }

  SecondTimers timers;
  QueuedEvents events;
  PreviewWindows windows;
  FakePictures pictures;
  platform::Platform platform;
  frmPreview form;
};

TEST_F(PreviewTest, ThePicturesFollowOneAnotherOncePerSecond) {
  StartPreview(platform, form, 0x1e00007);
  EXPECT_EQ(timers.intervals, std::vector<int>{1000});
  EXPECT_EQ(Shown(), "1@0,0 2@1080,720");
  const char* const afterSecond[] = {"2@0,0", "3@0,0", "1@0,0", "2@0,0"};
  for (const char* expected : afterSecond) {
    Second();
    EXPECT_EQ(Shown(), expected);
  }
}

TEST_F(PreviewTest, ThePreviewFillsTheForeignWindowWithoutTakingTheActivation) {
  StartPreview(platform, form, 0x1e00007);
  EXPECT_EQ(windows.embedded, std::vector<std::string>{"frmPreview in 31457287"});
  EXPECT_EQ(form.Caption(), "Preview");
  EXPECT_EQ(form.Left(), 0);
  EXPECT_EQ(form.Top(), 0);
  EXPECT_EQ(form.Width(), 200 * 15);
  EXPECT_EQ(form.Height(), 150 * 15);
  EXPECT_TRUE(form.Visible());
  EXPECT_TRUE(windows.activated.empty());
  EXPECT_EQ(form.borderStyle, ui::BorderStyle::None);
  EXPECT_FALSE(form.showInTaskbar);
}

TEST_F(PreviewTest, EachPictureIsAMiniatureOfItsOwnSizeNotStretched) {
  StartPreview(platform, form, 0x1e00007);
  for (int i = 1; i <= 3; ++i) {
    const auto& picture = form.imgPreview(i).GetPicture();
    ASSERT_TRUE(picture) << i;
    EXPECT_EQ(picture->widthPx, kPictureWidthPx);
    EXPECT_EQ(picture->heightPx, kPictureHeightPx);
    EXPECT_EQ(form.imgPreview(i).Width(), 2280);
    EXPECT_EQ(form.imgPreview(i).Height(), 1710);
  }
}

TEST_F(PreviewTest, AnUnknownParentGivesAnEmptyWindowThatStillAnimates) {
  StartPreview(platform, form, 42);
  EXPECT_EQ(form.Width(), 0);
  Second();
  EXPECT_EQ(Shown(), "2@0,0");
}

TEST_F(PreviewTest, ThePreviewEndsWithItsParentWindow) {
  StartPreview(platform, form, 0x1e00007);
  Second();
  windows.parentAlive = false;
  Second();
  EXPECT_TRUE(timers.ticks.empty());
  EXPECT_EQ(windows.detached, std::vector<std::string>{"frmPreview"});
  EXPECT_EQ(Shown(), "2@0,0");  // the last step before the parent went
}

TEST_F(PreviewTest, StoppingEndsTheAnimationAndTheWindow) {
  StartPreview(platform, form, 0x1e00007);
  StopPreview(platform, form);
  EXPECT_TRUE(timers.ticks.empty());
  EXPECT_EQ(windows.detached, std::vector<std::string>{"frmPreview"});
  EXPECT_FALSE(form.loaded);
}

}  // namespace
}  // namespace pav::preview
