// The small services: key codes, the cursor's display count, file filters, bitmaps.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include "platform/qt/key_codes.h"
#include "platform/qt/qt_platform.h"

using namespace pav;
using namespace pav::platform::qt;

TEST(KeyCodes, QtKeysMapToVirtualKeysAndModifiersToTheShiftState) {
  struct Case {
    int qtKey;
    int vk;
  } keys[] = {{Qt::Key_Escape, 27}, {Qt::Key_F1, 112},   {Qt::Key_F4, 115},    {Qt::Key_F10, 121},
              {Qt::Key_Return, 13}, {Qt::Key_Enter, 13}, {Qt::Key_A, 65},      {Qt::Key_Z, 90},
              {Qt::Key_5, 53},      {Qt::Key_Left, 37},  {Qt::Key_Delete, 46}, {Qt::Key_Eacute, 0}};
  for (auto c : keys) EXPECT_EQ(VirtualKeyOf(c.qtKey), c.vk) << c.qtKey;
  EXPECT_EQ(ShiftStateOf(Qt::NoModifier), 0);
  EXPECT_EQ(ShiftStateOf(Qt::AltModifier), 4);
  EXPECT_EQ(ShiftStateOf(Qt::ShiftModifier | Qt::ControlModifier), 3);
  EXPECT_EQ(
      ShiftStateOf(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier),
      7);
}

TEST(Cursor, ThePointerIsBlankedExactlyWhileTheDisplayCountIsBelowZero) {
  {
    QtCursor cursor;
    EXPECT_EQ(cursor.ShowCursor(false), -1);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BlankCursor);
    EXPECT_EQ(cursor.ShowCursor(false), -2);
    EXPECT_EQ(cursor.ShowCursor(true), -1);
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(cursor.ShowCursor(true), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(cursor.ShowCursor(true), 1);
    EXPECT_EQ(cursor.ShowCursor(false), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    cursor.ShowCursor(false);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // an ending program gives the pointer back
}

TEST(FileFilters, PairsOfDescriptionAndPatternsBecomeQtFilters) {
  EXPECT_EQ(QtFileFilter("Presentations|*.pvx|All files|*.*"),
            "Presentations (*.pvx);;All files (*.*)");
  EXPECT_EQ(QtFileFilter("Pictures|*.gif;*.jpg;*.bmp"), "Pictures (*.gif *.jpg *.bmp)");
  EXPECT_EQ(QtFileFilter(""), "");
  EXPECT_EQ(QtFileFilter("Odd"), "");
}

TEST(Bitmaps, ASavedBitmapIsAWindowsBitmapFileWithThePixels) {
  QtScreenCapture capture;
  platform::Bitmap b;
  b.width = 3;
  b.height = 2;
  b.pixels = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90};
  QTemporaryDir dir;
  std::string path = dir.filePath("shot01.BMP").toStdString();
  ASSERT_TRUE(capture.SaveBitmapFile(b, path));
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray bytes = f.readAll();
  ASSERT_GE(bytes.size(), 54);
  EXPECT_EQ(bytes.left(2), "BM");
  EXPECT_EQ(static_cast<unsigned char>(bytes[14]), 40);  // BITMAPINFOHEADER
  QImage back(QString::fromStdString(path));
  ASSERT_EQ(back.size(), QSize(3, 2));
  EXPECT_EQ(back.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(back.pixel(2, 0), qRgb(0, 0, 255));
  EXPECT_EQ(back.pixel(1, 1), qRgb(40, 50, 60));
  b.pixels.pop_back();
  EXPECT_FALSE(capture.SaveBitmapFile(b, path));  // pixels that do not fill the picture
}

TEST(Capture, TheDesktopIsThePrimaryScreenAndAGrabHasItsSize) {
  QtScreenCapture capture;
  auto rect = capture.DesktopRect();
  ASSERT_TRUE(rect);
  auto shot = capture.CaptureScreen(*rect);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, rect->right - rect->left);
  EXPECT_EQ(shot->height, rect->bottom - rect->top);
  EXPECT_EQ(shot->pixels.size(),
            static_cast<size_t>(shot->width) * static_cast<size_t>(shot->height) * 3);
  EXPECT_FALSE(capture.CaptureScreen({0, 0, 0, 0}));
}

TEST(Pictures, DecodedPicturesCarryTheirSizeAndGarbageDecodesToNothing) {
  QtPictures pictures;
  QImage image(24, 16, QImage::Format_RGB32);
  image.fill(Qt::red);
  QTemporaryDir dir;
  QString path = dir.filePath("face.gif");
  ASSERT_TRUE(image.save(path, "BMP"));  // the content decides, not the extension
  auto picture = pictures.LoadPictureFile(path.toStdString());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->widthPx, 24);
  EXPECT_EQ(picture->heightPx, 16);
  ASSERT_NE(ImageOf(*picture), nullptr);
  EXPECT_EQ(ImageOf(*picture)->pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_FALSE(pictures.LoadPictureData({'n', 'o', 'p', 'e'}, "x.gif"));
  EXPECT_FALSE(pictures.LoadPictureFile(dir.filePath("missing.gif").toStdString()));
}

// A picture's drawing at twice its size: beside a file as NAME@2x.EXT, or given with the
// data; one of any other size is not taken for it. The picture keeps the smaller size.
TEST(Pictures, TheDrawingAtTwiceTheSizeComesWithThePictureWhenItIsExactlyTwice) {
  QtPictures pictures;
  auto bytesOf = [](int width, int height, Qt::GlobalColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return Bytes(bytes.begin(), bytes.end());
  };
  const struct {
    int twiceWidth, twiceHeight;
    bool taken;
  } cases[] = {{48, 32, true}, {48, 48, false}, {24, 16, false}};
  QTemporaryDir dir;
  for (const auto& c : cases) {
    const auto given = pictures.LoadScalablePicture(
        bytesOf(24, 16, Qt::red), bytesOf(c.twiceWidth, c.twiceHeight, Qt::blue), "builtin:x");
    ASSERT_TRUE(given);
    EXPECT_EQ(given->widthPx, 24);
    EXPECT_EQ(TwiceImageOf(*given) != nullptr, c.taken) << c.twiceWidth << " x " << c.twiceHeight;

    QFile(dir.filePath("face.bmp")).remove();
    QFile(dir.filePath("face@2x.bmp")).remove();
    QImage(24, 16, QImage::Format_RGB32).save(dir.filePath("face.bmp"), "BMP");
    QImage(c.twiceWidth, c.twiceHeight, QImage::Format_RGB32).save(dir.filePath("face@2x.bmp"));
    const auto file = pictures.LoadPictureFile(dir.filePath("face.bmp").toStdString());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->heightPx, 16);
    EXPECT_EQ(TwiceImageOf(*file) != nullptr, c.taken) << "file " << c.twiceWidth;
  }
  // Where the screen does not scale, the widget gets the picture as it is.
  QWidget widget;
  const auto picture = pictures.LoadScalablePicture(bytesOf(24, 16, Qt::red),
                                                    bytesOf(48, 32, Qt::blue), "builtin:x");
  const QPixmap shown = PixmapFor(*picture, widget);
  EXPECT_EQ(shown.devicePixelRatio() > 1.5, widget.devicePixelRatioF() > 1.5);
  EXPECT_EQ(shown.deviceIndependentSize().toSize(), QSize(24, 16));
  EXPECT_FALSE(pictures.LoadScalablePicture({'n', 'o'}, bytesOf(48, 32, Qt::blue), "x"));
}
