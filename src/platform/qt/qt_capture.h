#pragma once
// Screen capture and picture decoding.

#include <QImage>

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
  std::optional<Picture> LoadPictureFile(const std::string& path) override;
  std::optional<Picture> LoadPictureData(const Bytes& data, const std::string& name) override;
};

// The decoded image behind a picture of this backend; null for any other picture.
const QImage* ImageOf(const Picture& picture);

}  // namespace pav::platform::qt
