// The preview inside a window of another process, as a screen-saver settings panel shows
// it: the preview becomes a child of that X window, fills it, animates, and ends with it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include "platform/qt/qt_platform.h"
#include "preview/preview.h"

using namespace pav;

namespace {

class PreviewEmbedding : public testing::Test {
 protected:
  void SetUp() override {
    host_.start(PAVOREL_PREVIEW_HOST, {});
    ASSERT_TRUE(host_.waitForReadyRead(10000)) << "the host window did not start";
    hostId_ = host_.readLine().trimmed().toLongLong();
    ASSERT_NE(hostId_, 0);
    backend_.Fill(platform_);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return platform_.windows->ClientSizeOf(hostId_).has_value(); }, 5000))
        << "the X server never reported the host's size";
  }
  void TearDown() override {
    preview::StopPreview(platform_, form_);
    host_.kill();
    host_.waitForFinished();
  }
  // The host window as the X server draws it, children included.
  QImage Host() {
    return QGuiApplication::primaryScreen()->grabWindow(static_cast<WId>(hostId_)).toImage();
  }
  static bool Near(QColor c, int r, int g, int b) {
    return std::abs(c.red() - r) < 40 && std::abs(c.green() - g) < 40 &&
           std::abs(c.blue() - b) < 40;
  }
  int ChildWindows() {
    QProcess xwininfo;
    xwininfo.start("xwininfo", {"-children", "-id", QString::number(hostId_)});
    xwininfo.waitForFinished();
    QString out = QString::fromUtf8(xwininfo.readAllStandardOutput());
    if (out.contains(" no children")) return 0;
    return out.contains(" 1 child:")
               ? 1
               : out.section(" children:", 0, 0).section('\n', -1).trimmed().toInt();
  }

  QProcess host_;
  qint64 hostId_ = 0;
  platform::qt::QtPlatform backend_;
  platform::Platform platform_;
  preview::frmPreview form_;
};

TEST_F(PreviewEmbedding, TheWindowOfAnotherProcessShowsThePreviewInsideItAndItsPicturesInTurn) {
  ASSERT_EQ(platform_.windows->ClientSizeOf(hostId_), (Point{320, 240}));
  ASSERT_EQ(ChildWindows(), 0);
  QImage before = Host();
  ASSERT_TRUE(Near(before.pixelColor(300, 220), 255, 0, 255)) << "the host is magenta";

  preview::StartPreview(platform_, form_, hostId_);
  // The first picture is up once the host has its child and the child has painted.
  QImage first;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        first = Host();
        return ChildWindows() == 1 && !Near(first.pixelColor(300, 220), 255, 0, 255);
      },
      5000));
  EXPECT_EQ(ChildWindows(), 1);
  first.save(QString(PAVOREL_ARTEFACTS) + "/preview-first.png");
  EXPECT_TRUE(Near(first.pixelColor(10, 10), 0, 0, 0)) << "the intro miniature is black";
  EXPECT_FALSE(Near(first.pixelColor(300, 220), 255, 0, 255)) << "the preview fills the host";

  // The next picture replaces the intro miniature when its turn comes.
  QImage second;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        second = Host();
        return !Near(second.pixelColor(10, 10), 0, 0, 0);
      },
      5000))
      << "the intro miniature stayed";
  second.save(QString(PAVOREL_ARTEFACTS) + "/preview-second.png");
  QColor band = second.pixelColor(2, 60);  // the product page's blue band at its left edge
  EXPECT_TRUE(band.blue() > 150 && band.red() < 120) << band.name().toStdString();
  EXPECT_FALSE(Near(second.pixelColor(10, 10), 0, 0, 0));
}

TEST_F(PreviewEmbedding, ThePreviewEndsWhenTheHostWindowCloses) {
  preview::StartPreview(platform_, form_, hostId_);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ChildWindows() == 1; }, 5000));
  host_.kill();
  host_.waitForFinished();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form_.loaded; }, 3000));
}

}  // namespace
