#pragma once
// Screen capture and picture decoding.

#include <QImage>
#include <QPixmap>

class QWidget;

#include "platform/platform.h"

namespace pav::platform::qt {

class QtScreenCapture : public ScreenCapture {
 public:
  std::optional<Rect> DesktopRect() override;
  std::optional<Bitmap> CaptureScreen(const Rect& rect) override;
  // Writes a Windows bitmap file (24 bits a pixel).
  bool SaveBitmapFile(const Bitmap& bitmap, const std::string& path) override;
  std::optional<Bytes> ScreenPng(int maxWidth) override;
};

class QtPictures : public Pictures {
 public:
  // A file beside the picture named with "@2x" before its extension (face.png and
  // face@2x.png) is its larger drawing.
  std::optional<Picture> LoadPictureFile(const std::string& path) override;
  std::optional<Picture> LoadPictureData(const Bytes& data, const std::string& name) override;
  std::optional<Picture> LoadScalablePicture(const Bytes& data, const Bytes& twice,
                                             const std::string& name) override;
};

// The pixels of a Bitmap of this backend: rows of packed RGB, top row first.
Bitmap ToBitmap(const QImage& image);

// The decoded image behind a picture of this backend; null for any other picture.
const QImage* ImageOf(const Picture& picture);
// Its drawing at twice the size, or null when it has none.
const QImage* TwiceImageOf(const Picture& picture);
// The picture for a widget: the larger drawing, with its device pixel ratio, where the
// widget's screen scales by 2 or more and the picture has one.
QPixmap PixmapFor(const Picture& picture, const QWidget& widget);

}  // namespace pav::platform::qt
